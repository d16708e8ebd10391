#include "framework/DC.h"

#include <QFontMetrics>
#include <QImage>
#include <QPagedPaintDevice>
#include <QPainter>
#include <cstdlib>

int MulDiv(int a, int b, int c) {
    if (c == 0) return -1;
    const long long product = static_cast<long long>(a) * b;
    const long long magnitude = (std::llabs(product) + std::llabs(c) / 2) / std::llabs(c);
    return static_cast<int>((product < 0) != (c < 0) ? -magnitude : magnitude);
}

void ScaleFontToDevice(LOGFONT& font, const CDC& from, const CDC& to) {
    font.lfHeight =
        MulDiv(font.lfHeight, to.GetDeviceCaps(LOGPIXELSY), from.GetDeviceCaps(LOGPIXELSY));
    font.lfWidth =
        MulDiv(font.lfWidth, to.GetDeviceCaps(LOGPIXELSX), from.GetDeviceCaps(LOGPIXELSX));
}

CDC::CDC(QPaintDevice* device, QPainter* painter) : m_device(device), m_painter(nullptr) {
    m_font = DefaultFont();
    SetPainter(painter);
}

CDC::~CDC() = default;

void CDC::SetDevice(QPaintDevice* device) {
    m_device = device;
    m_font = DefaultFont();
    m_metrics.reset();
}

const QFontMetrics& CDC::Metrics() const {
    if (!m_metrics) m_metrics.emplace(m_font, m_device);
    return *m_metrics;
}

void CDC::SetPainter(QPainter* painter) {
    m_painter = painter;
    if (m_painter) {
        m_painter->setFont(m_font);
        m_painter->setPen(Qt::black);
    }
}

QFont CDC::DefaultFont() const {
    QFont font(QStringLiteral("ＭＳ ゴシック"));
    font.setStyleHint(QFont::Monospace);
    if (const int dpi = GetDeviceCaps(LOGPIXELSY); dpi > 0) font.setPixelSize(MulDiv(10, dpi, 72));
    return font;
}

QFont CDC::SelectFont(const QFont& font) {
    QFont previous = m_font;
    m_font = font;
    m_metrics.reset();
    if (m_painter) m_painter->setFont(m_font);
    return previous;
}

TEXTMETRIC CDC::GetTextMetrics() const {
    const QFontMetrics& fm = Metrics();
    TEXTMETRIC tm{};
    tm.tmAscent = fm.ascent();
    tm.tmDescent = fm.descent();
    tm.tmHeight = fm.ascent() + fm.descent();
    tm.tmExternalLeading = fm.leading() > 0 ? fm.leading() : 0;
    tm.tmAveCharWidth = fm.averageCharWidth();
    return tm;
}

int CDC::GetTextExtent(const QString& text) const {
    return Metrics().horizontalAdvance(text);
}

int CDC::GetDeviceCaps(int index) const {
    if (!m_device) return 0;
    switch (index) {
        case HORZRES:
            return m_device->width();
        case VERTRES:
            return m_device->height();
        case LOGPIXELSX:
            return m_device->logicalDpiX();
        case LOGPIXELSY:
            return m_device->logicalDpiY();
        default:
            return 0;
    }
}

void CDC::TextOut(int x, int y, const QString& text) {
    if (!m_output || !m_painter) return;
    m_painter->drawText(x, y + Metrics().ascent(), text);
}

bool CDC::StartPage() {
    auto* paged = dynamic_cast<QPagedPaintDevice*>(m_device);
    if (m_pagesStarted++ == 0 || !paged || !m_painter) return true;
    return paged->newPage();
}

void CDC::SetClipColumns(int left, int right) {
    if (!m_painter) return;
    if (right <= left) {
        m_painter->setClipping(false);
        return;
    }
    m_painter->setClipRect(QRect(left, -(1 << 20), right - left, 1 << 21));
}

// ---------------------------------------------------------------------------------

namespace {
std::unique_ptr<QImage> MeasuringImage(int dpi) {
    auto image = std::make_unique<QImage>(1, 1, QImage::Format_Mono);
    const int dotsPerMeter = qRound(dpi / 0.0254);
    image->setDotsPerMeterX(dotsPerMeter);
    image->setDotsPerMeterY(dotsPerMeter);
    return image;
}
}  // namespace

CRecordingDC::CRecordingDC(int dpi, int width, int height)
    : CDC(nullptr, nullptr), m_image(MeasuringImage(dpi)), m_width(width), m_height(height) {
    SetDevice(m_image.get());
}

CRecordingDC::~CRecordingDC() = default;

void CRecordingDC::TextOut(int x, int y, const QString& text) {
    if (!IsOutputEnabled()) return;
    const QFont& font = GetCurrentFont();
    texts.push_back({pages, x, y, text, font.family(), font.pixelSize()});
}

bool CRecordingDC::StartPage() {
    ++pages;
    return true;
}

std::vector<CRecordingDC::Text> CRecordingDC::Page(int page) const {
    std::vector<Text> result;
    for (const Text& t : texts)
        if (t.page == page) result.push_back(t);
    return result;
}

int CRecordingDC::GetDeviceCaps(int index) const {
    if (index == HORZRES) return m_width;
    if (index == VERTRES) return m_height;
    return CDC::GetDeviceCaps(index);
}

CScreenDC::CScreenDC() : CDC(nullptr, nullptr), m_image(MeasuringImage(96)) {
    SetDevice(m_image.get());
}

CScreenDC::~CScreenDC() = default;
