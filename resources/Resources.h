#pragma once
// The program's resources as data: menus, toolbar, accelerators, string table, dialog
// templates, icons and version information. The framework builds widgets from them.
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QString>

// Menu items in order. A popup opens with a level-0 entry and holds the level-1 entries
// that follow it; a separator has no text.
struct MenuItemDef {
    int level;         // 0 popup, 1 item
    const char* text;  // UTF-8, with "&" mnemonics and "\t" before the key text; nullptr: separator
    unsigned id;       // command id (0 for popups and separators)
    unsigned flags;    // MENU_GRAYED for the greyed placeholder
};
constexpr unsigned MENU_GRAYED = 0x1;

struct MenuDef {
    unsigned id;
    const MenuItemDef* items;
    int count;
};
const MenuDef* FindMenu(unsigned id);

// Toolbar slots in order; command 0 is a separator. Images are taken in order, one per
// button, from the toolbar bitmap (count of buttons × imageWidth wide).
struct ToolbarDef {
    unsigned id;
    int imageWidth;
    int imageHeight;
    const unsigned* commands;
    int count;
};
const ToolbarDef* FindToolbar(unsigned id);
// The whole strip, null if unknown. scale draws it for a screen of that pixel ratio: the
// same pictures on a grid of scale × scale device pixels, with that device pixel ratio.
QImage ToolbarBitmap(unsigned id, qreal scale = 1);

// Accelerators: key is a Qt key combination (QKeyCombination::toCombined()).
struct AccelDef {
    int key;
    unsigned id;
};
struct AccelTableDef {
    unsigned id;
    const AccelDef* entries;
    int count;
};
const AccelTableDef* FindAccelTable(unsigned id);

// The string table (program strings and the framework's own Japanese strings).
// Returns nullptr / an empty QString for an id with no string.
const char* FindString(unsigned id);  // UTF-8
QString LoadString(unsigned id);

// Icons 128 (application) and 129 (document).
QIcon LoadAppIcon(unsigned id);
// The picture of icon 128 drawn at any size (the desktop's icon theme sizes too).
QPixmap AppIconPicture(int size);

// Dialog templates, positions in dialog units.
struct DialogItemDef {
    const char* className;  // "BUTTON", "STATIC", "EDIT", "msctls_updown32", "SCROLLBAR", ...
    const char* text;       // UTF-8; for an icon control the icon id as text, e.g. "128"
    unsigned id;            // control id (0xFFFF / -1 for static texts)
    int x, y, cx, cy;
    unsigned style;  // window and control style bits of the original platform
    unsigned exStyle;
};
struct DialogTemplateDef {
    unsigned id;
    const char* caption;   // UTF-8
    const char* fontName;  // UTF-8
    int pointSize;
    int x, y, cx, cy;
    unsigned style;
    const DialogItemDef* items;
    int count;
};
const DialogTemplateDef* FindDialogTemplate(unsigned id);

// Version information block.
struct VersionInfoDef {
    const char* fileVersion;    // "1.0.0.1"
    const char* strings[9][2];  // key, value (UTF-8); unused slots have a null key
    const char* productVersion = "1.0.0.1";
    unsigned language = 0x0411;  // Japanese
    unsigned codePage = 0x04B0;  // Unicode
};
const VersionInfoDef& VersionInfo();
