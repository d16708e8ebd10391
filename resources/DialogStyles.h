/*
 * Defines the constants that dialog templates combine with | into the style and extended style
 * words of their items. The high bits carry window styles, while the low bits depend on the kind
 * of window, so one number can have several meanings: 0x40 is DS_SETFONT for a dialog,
 * ES_AUTOVSCROLL for an edit box and UDS_HORZ for an up-down control. Code that reads a style word
 * must therefore know the control's class first.
 */
#pragma once
// Window and control style bits of dialog templates, with the values of the original
// platform, so that templates keep their styles as written.

// Window styles.
constexpr unsigned WS_POPUP = 0x80000000;
constexpr unsigned WS_CHILD = 0x40000000;
constexpr unsigned WS_VISIBLE = 0x10000000;
constexpr unsigned WS_DISABLED = 0x08000000;
// Two bits, one of which is WS_BORDER, so testing WS_BORDER alone also matches a window with a
// caption; compare the whole mask to tell them apart.
constexpr unsigned WS_CAPTION = 0x00C00000;
constexpr unsigned WS_BORDER = 0x00800000;
constexpr unsigned WS_VSCROLL = 0x00200000;
constexpr unsigned WS_HSCROLL = 0x00100000;
constexpr unsigned WS_SYSMENU = 0x00080000;
constexpr unsigned WS_GROUP = 0x00020000;
constexpr unsigned WS_TABSTOP = 0x00010000;

// Extended window styles.
constexpr unsigned WS_EX_DLGMODALFRAME = 0x00000001;
constexpr unsigned WS_EX_CLIENTEDGE = 0x00000200;
// Same number as WS_GROUP, so it belongs only in the extended style word.
constexpr unsigned WS_EX_STATICEDGE = 0x00020000;

// Dialog styles.
constexpr unsigned DS_SETFONT = 0x40;
constexpr unsigned DS_MODALFRAME = 0x80;

// Static controls.
constexpr unsigned SS_LEFT = 0x0;
constexpr unsigned SS_CENTER = 0x1;
constexpr unsigned SS_RIGHT = 0x2;
constexpr unsigned SS_ICON = 0x3;
constexpr unsigned SS_BLACKRECT = 0x4;
constexpr unsigned SS_GRAYRECT = 0x5;
constexpr unsigned SS_WHITERECT = 0x6;
constexpr unsigned SS_BLACKFRAME = 0x7;
constexpr unsigned SS_GRAYFRAME = 0x8;
constexpr unsigned SS_WHITEFRAME = 0x9;
constexpr unsigned SS_ETCHEDHORZ = 0x10;
constexpr unsigned SS_ETCHEDVERT = 0x11;
constexpr unsigned SS_ETCHEDFRAME = 0x12;
// The types are numbers, not flags: SS_CENTER | SS_RIGHT gives 3, which is SS_ICON. Mask with
// this, then compare.
constexpr unsigned SS_TYPEMASK = 0x1F;
constexpr unsigned SS_NOPREFIX = 0x80;
constexpr unsigned SS_SUNKEN = 0x1000;

// Buttons.
constexpr unsigned BS_PUSHBUTTON = 0x0;
constexpr unsigned BS_DEFPUSHBUTTON = 0x1;
constexpr unsigned BS_CHECKBOX = 0x2;
constexpr unsigned BS_AUTOCHECKBOX = 0x3;
constexpr unsigned BS_RADIOBUTTON = 0x4;
constexpr unsigned BS_3STATE = 0x5;
constexpr unsigned BS_AUTO3STATE = 0x6;
constexpr unsigned BS_GROUPBOX = 0x7;
constexpr unsigned BS_AUTORADIOBUTTON = 0x9;
// BS_AUTORADIOBUTTON (0x9) contains the bit of BS_DEFPUSHBUTTON (0x1), so a button's type must
// also be masked and compared whole.
constexpr unsigned BS_TYPEMASK = 0xF;
constexpr unsigned BS_PUSHLIKE = 0x1000;  // a check box or radio button drawn as a push button

// Edit controls.
constexpr unsigned ES_LEFT = 0x0;
constexpr unsigned ES_CENTER = 0x1;
constexpr unsigned ES_RIGHT = 0x2;
constexpr unsigned ES_MULTILINE = 0x4;
constexpr unsigned ES_NUMBER = 0x2000;
constexpr unsigned ES_AUTOVSCROLL = 0x40;
constexpr unsigned ES_AUTOHSCROLL = 0x80;
constexpr unsigned ES_NOHIDESEL = 0x100;
constexpr unsigned ES_READONLY = 0x800;

// Scroll bars.
constexpr unsigned SBS_HORZ = 0x0;
constexpr unsigned SBS_VERT = 0x1;

// Up-down controls.
constexpr unsigned UDS_WRAP = 0x1;
constexpr unsigned UDS_SETBUDDYINT = 0x2;
constexpr unsigned UDS_ALIGNRIGHT = 0x4;
constexpr unsigned UDS_ALIGNLEFT = 0x8;
constexpr unsigned UDS_AUTOBUDDY = 0x10;
constexpr unsigned UDS_ARROWKEYS = 0x20;
constexpr unsigned UDS_HORZ = 0x40;
constexpr unsigned UDS_NOTHOUSANDS = 0x80;
