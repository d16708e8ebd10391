#pragma once
// Device contexts: a thin layer over QPainter in device units. Text is drawn with its
// reference point at the top-left, metrics and the resolution come from the device, and a
// font is selected into the context. Printing code draws only through CDC, so a test can
// put a recording context in its place.
#include <QFont>
#include <QFontMetrics>
#include <QPaintDevice>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "core/LogFont.h"

class QPainter;

// Indexes of GetDeviceCaps.
constexpr int HORZRES = 8;      // width of the printable area, device units
constexpr int VERTRES = 10;     // height of the printable area
constexpr int LOGPIXELSX = 88;  // device units per inch
constexpr int LOGPIXELSY = 90;

struct TEXTMETRIC {
    int tmHeight;  // ascent + descent
    int tmAscent;
    int tmDescent;
    int tmExternalLeading;
    int tmAveCharWidth;
};

// a * b / c with a 64-bit product, rounded to the nearest integer, halves away from zero;
// -1 when c is 0.
int MulDiv(int a, int b, int c);

class CDC;

// Rescales the height and width of font from the resolution of one device to that of
// another (MulDiv of each with the two devices' pixels per logical inch).
void ScaleFontToDevice(LOGFONT& font, const CDC& from, const CDC& to);

class CDC {
public:
    // Draws on painter (may be null: measuring only) for device, which gives the metrics
    // and the resolution.
    CDC(QPaintDevice* device, QPainter* painter);
    virtual ~CDC();
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    virtual void TextOut(int x, int y, const QString& text);
    TEXTMETRIC GetTextMetrics() const;
    int GetTextExtent(const QString& text) const;
    virtual int GetDeviceCaps(int index) const;

    // Selects font and returns the one selected before.
    QFont SelectFont(const QFont& font);
    const QFont& GetCurrentFont() const { return m_font; }
    // The font the device starts with: 10 points in the device's resolution.
    QFont DefaultFont() const;

    // Begins the next page (every page but the first starts a new sheet); false when
    // the device could not start it.
    virtual bool StartPage();

    // Output is suppressed while laying out pages that are not drawn.
    void SetOutputEnabled(bool enabled) { m_output = enabled; }
    bool IsOutputEnabled() const { return m_output; }
    // Text outside left..right is cut off; an empty rectangle removes the clip.
    void SetClipColumns(int left, int right);

    bool m_bPrinting = false;

    QPainter* Painter() const { return m_painter; }
    void SetPainter(QPainter* painter);

protected:
    // For contexts whose device is a member of their own, made after the base.
    void SetDevice(QPaintDevice* device);

private:
    QPaintDevice* m_device;
    QPainter* m_painter;
    QFont m_font;
    mutable std::optional<QFontMetrics> m_metrics;  // of m_font on m_device
    bool m_output = true;
    int m_pagesStarted = 0;

    const QFontMetrics& Metrics() const;
};

// A context for a device of a given resolution and size that draws nothing but records
// every TextOut, with the font selected at the time.
class CRecordingDC : public CDC {
public:
    struct Text {
        int page;  // counted from 1
        int x, y;
        QString text;
        QString family;
        int pixelSize;
    };
    explicit CRecordingDC(int dpi = 300, int width = 2400, int height = 3300);
    ~CRecordingDC() override;

    void TextOut(int x, int y, const QString& text) override;
    int GetDeviceCaps(int index) const override;
    bool StartPage() override;

    // The texts of one page.
    std::vector<Text> Page(int page) const;

    std::vector<Text> texts;
    int pages = 0;

private:
    std::unique_ptr<QPaintDevice> m_image;
    int m_width, m_height;
};

// The screen's context for font scaling: 96 device units (Qt's device-independent
// pixels, the unit of screen LOGFONT heights) per inch.
class CScreenDC : public CDC {
public:
    CScreenDC();
    ~CScreenDC() override;

private:
    std::unique_ptr<QPaintDevice> m_image;
};
