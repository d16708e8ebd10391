#pragma once
// Fonts: LOGFONT <-> QFont, a font object the views own, and the font dialog.
#include <QFont>
#include <functional>
#include <memory>

#include "core/LogFont.h"

constexpr uint8_t ANSI_CHARSET = 0;
constexpr uint8_t DEFAULT_CHARSET = 1;
constexpr uint8_t SHIFTJIS_CHARSET = 128;
constexpr int FW_NORMAL = 400;
constexpr int FW_BOLD = 700;

// A LOGFONT's height is in pixels of the screen (negative: character height, positive:
// cell height); the face name is code page 932.
QFont LogFontToQFont(const LOGFONT& lf);
LOGFONT QFontToLogFont(const QFont& font);
// Puts face into lf.lfFaceName in code page 932: at most LF_FACESIZE - 1 bytes, never half
// a double-byte character, the rest of the field zero.
void SetFaceName(LOGFONT& lf, const QString& face);
// Maps the Windows Japanese face names to installed fonts.
void InstallFontSubstitutions();

class CFont {
public:
    bool CreateFontIndirect(const LOGFONT& lf);
    void DeleteObject() { m_font.reset(); }
    bool IsNull() const { return !m_font; }
    const QFont* Get() const { return m_font.get(); }
    LOGFONT GetLogFont() const { return m_logFont; }

private:
    std::unique_ptr<QFont> m_font;
    LOGFONT m_logFont{};
};

class CFontDialog {
public:
    // Screen fonts only, no effects; lf gives the font shown first, title the caption
    // (the toolkit's own when empty). The sample box shows Japanese and Latin text.
    explicit CFontDialog(const LOGFONT* lf = nullptr, QWidget* parent = nullptr,
                         QString title = QString());
    int DoModal();  // IDOK or IDCANCEL
    const LOGFONT& GetLogFont() const { return m_lf; }
    LOGFONT m_lf{};

    // Tests answer the dialog here: the hook gets the initial LOGFONT, may change it
    // and returns true for OK.
    static std::function<bool(LOGFONT&)> s_hook;

private:
    QWidget* m_parent;
    QString m_title;
};

// Qt's Japanese texts name two font styles, Italic and Oblique, alike (斜体), so the font
// dialog listed 斜体 twice: the second is told apart. Installed once by the application.
void InstallFontStyleNames();
