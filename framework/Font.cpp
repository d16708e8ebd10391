#include "framework/Font.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QFontDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QTranslator>
#include <algorithm>
#include <cstring>

#include "core/Cp932.h"
#include "framework/Gui.h"
#include "resources/ResourceIds.h"

std::function<bool(LOGFONT&)> CFontDialog::s_hook;

namespace {

// The largest character height made, in pixels.
constexpr int64_t kMaxPixelSize = 4096;

QString FaceName(const LOGFONT& lf) {
    size_t n = strnlen(lf.lfFaceName, LF_FACESIZE);
    return QString::fromStdString(cp932::FromCp932ToUtf8(std::string_view(lf.lfFaceName, n)));
}

}  // namespace

void SetFaceName(LOGFONT& lf, const QString& face) {
    const std::string bytes = cp932::FromUtf8ToCp932(face.toStdString());
    const size_t length = std::min(bytes.size(), bytes.find('\0'));
    const size_t n = cp932::CutAtCharacter(reinterpret_cast<const uint8_t*>(bytes.data()), length,
                                           LF_FACESIZE - 1);
    std::memset(lf.lfFaceName, 0, LF_FACESIZE);
    std::memcpy(lf.lfFaceName, bytes.data(), n);
}

void InstallFontSubstitutions() {
    QFont::insertSubstitutions(QStringLiteral("ＭＳ Ｐゴシック"),
                               {QStringLiteral("IPAPGothic"), QStringLiteral("Noto Sans CJK JP")});
    QFont::insertSubstitutions(
        QStringLiteral("ＭＳ ゴシック"),
        {QStringLiteral("IPAGothic"), QStringLiteral("Noto Sans Mono CJK JP")});
    QFont::insertSubstitutions(QStringLiteral("ＭＳ 明朝"),
                               {QStringLiteral("IPAMincho"), QStringLiteral("IPAGothic")});
    QFont::insertSubstitutions(QStringLiteral("System"), {QStringLiteral("IPAGothic"),
                                                          QStringLiteral("Noto Sans Mono CJK JP")});
}

QFont LogFontToQFont(const LOGFONT& lf) {
    QFont font(FaceName(lf));
    // Any height gives a size Qt can draw (INT_MIN has no positive counterpart in int).
    const int64_t height =
        std::min<int64_t>(lf.lfHeight < 0 ? -int64_t{lf.lfHeight} : lf.lfHeight, kMaxPixelSize);
    if (height > 0) {
        // A positive height is the cell height: the character height is a little less.
        font.setPixelSize(
            static_cast<int>(lf.lfHeight < 0 ? height : std::max<int64_t>(1, height * 7 / 8)));
    }
    if (lf.lfWeight > 0)
        font.setWeight(static_cast<QFont::Weight>(std::clamp(lf.lfWeight, 1, 1000)));
    font.setItalic(lf.lfItalic != 0);
    font.setUnderline(lf.lfUnderline != 0);
    font.setStrikeOut(lf.lfStrikeOut != 0);
    if ((lf.lfPitchAndFamily & 0x3) == 1) font.setFixedPitch(true);
    switch (lf.lfPitchAndFamily & 0xF0) {
        case 0x10:
            font.setStyleHint(QFont::Serif);
            break;
        case 0x20:
            font.setStyleHint(QFont::SansSerif);
            break;
        case 0x30:
            font.setStyleHint(QFont::Monospace);
            break;
        default:
            break;
    }
    return font;
}

LOGFONT QFontToLogFont(const QFont& font) {
    LOGFONT lf{};
    int pixels = font.pixelSize();
    if (pixels <= 0) pixels = qRound(font.pointSizeF() * 96.0 / 72.0);
    lf.lfHeight = -pixels;
    lf.lfWeight = font.weight();
    lf.lfItalic = font.italic() ? 1 : 0;
    lf.lfUnderline = font.underline() ? 1 : 0;
    lf.lfStrikeOut = font.strikeOut() ? 1 : 0;
    QStringList families = QFontDatabase::families(QFontDatabase::Japanese);
    lf.lfCharSet = families.contains(font.family()) ? SHIFTJIS_CHARSET : ANSI_CHARSET;
    bool fixed = QFontDatabase::isFixedPitch(font.family());
    lf.lfPitchAndFamily = (fixed ? 1 : 2) | (fixed ? 0x30 : 0x20);
    SetFaceName(lf, font.family());
    return lf;
}

bool CFont::CreateFontIndirect(const LOGFONT& lf) {
    m_logFont = lf;
    m_font = std::make_unique<QFont>(LogFontToQFont(lf));
    return true;
}

CFontDialog::CFontDialog(const LOGFONT* lf, QWidget* parent, QString title)
    : m_parent(parent), m_title(std::move(title)) {
    if (lf) m_lf = *lf;
}

namespace {

class FontStyleNames : public QTranslator {
public:
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char*, int) const override {
        if (qstrcmp(context, "QFontDatabase") == 0 && qstrcmp(source, "Oblique") == 0)
            return QStringLiteral("斜体 (Oblique)");
        return QString();
    }
};

// The sample box: the program's own text, whatever the chosen script, centred in the
// chosen font. A size too large for the box is drawn as large as the box holds, so that
// the sample is always seen whole (the toolkit's own box scrolled its first characters
// out of sight).
class FontSample : public QLabel {
public:
    FontSample(const QString& text, QWidget* parent) : QLabel(text, parent) {
        setAlignment(Qt::AlignCenter);
        setFrameShape(QFrame::StyledPanel);
        setFrameShadow(QFrame::Sunken);
        setTextFormat(Qt::PlainText);
        setObjectName(QStringLiteral("fontSample"));
    }

    void SetSampleFont(const QFont& font) {
        m_chosen = font;
        Fit();
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QLabel::resizeEvent(event);
        Fit();
    }

private:
    bool Fits(const QFont& font) const {
        const QRect box = contentsRect();
        return box.contains(QFontMetrics(font).boundingRect(box, Qt::AlignCenter, text()));
    }

    void Fit() {
        QFont font = m_chosen;
        const bool points = font.pointSizeF() > 0;
        double size = points ? font.pointSizeF() : font.pixelSize();
        // Smaller by a tenth at a time: a handful of steps from 72 points to the box.
        while (size > 1 && !Fits(font)) {
            size = std::max(1.0, size * 0.9);
            if (points)
                font.setPointSizeF(size);
            else
                font.setPixelSize(static_cast<int>(size));
        }
        setFont(font);
    }

    QFont m_chosen;
};

void ShowSample(QFontDialog& dialog) {
    for (QGroupBox* group : dialog.findChildren<QGroupBox*>()) {
        if (!group->findChildren<QCheckBox*>().isEmpty()) continue;
        for (QLineEdit* edit : group->findChildren<QLineEdit*>()) {
            if (!group->layout()) continue;
            auto* sample = new FontSample(AfxString(IDS_FONT_SAMPLE), group);
            sample->setMinimumHeight(4 * edit->fontMetrics().height());
            sample->setMinimumWidth(edit->sizeHint().width());
            edit->hide();
            group->layout()->addWidget(sample);
            sample->SetSampleFont(dialog.currentFont());
            QObject::connect(&dialog, &QFontDialog::currentFontChanged, sample,
                             [sample](const QFont& font) { sample->SetSampleFont(font); });
        }
    }
}

}  // namespace

void InstallFontStyleNames() {
    static FontStyleNames names;
    QCoreApplication::installTranslator(&names);
}

int CFontDialog::DoModal() {
    if (s_hook) {
        LOGFONT lf = m_lf;
        if (!s_hook(lf)) return IDCANCEL;
        m_lf = lf;
        return IDOK;
    }
    QFontDialog dialog(LogFontToQFont(m_lf), m_parent);
    dialog.setOption(QFontDialog::DontUseNativeDialog);
    if (!m_title.isEmpty()) dialog.setWindowTitle(m_title);
    // No effects: the underline and strike-out choices are not offered.
    for (QGroupBox* group : dialog.findChildren<QGroupBox*>())
        if (!group->findChildren<QCheckBox*>().isEmpty()) group->hide();
    ShowSample(dialog);
    if (dialog.exec() != QDialog::Accepted) return IDCANCEL;
    LOGFONT chosen = QFontToLogFont(dialog.selectedFont());
    // Fields the dialog does not show keep what came in.
    chosen.lfUnderline = m_lf.lfUnderline;
    chosen.lfStrikeOut = m_lf.lfStrikeOut;
    m_lf = chosen;
    return IDOK;
}
