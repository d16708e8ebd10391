// LOGFONT and QFont, and the font dialog's seam.
#include "framework/Font.h"

#include <gtest/gtest.h>

#include <cstring>

#include "core/Cp932.h"
#include "core/MessageBox.h"

namespace {
LOGFONT MakeLogFont(int height, int weight, bool italic, bool underline, const char* faceUtf8) {
    LOGFONT lf{};
    lf.lfHeight = height;
    lf.lfWeight = weight;
    lf.lfItalic = italic;
    lf.lfUnderline = underline;
    std::string face = cp932::FromUtf8ToCp932(faceUtf8);
    std::memcpy(lf.lfFaceName, face.data(), std::min<size_t>(face.size(), LF_FACESIZE - 1));
    return lf;
}
}  // namespace

TEST(FontTest, LogFontFieldsSurviveTheRoundTrip) {
    InstallFontSubstitutions();
    const std::vector<LOGFONT> cases = {
        MakeLogFont(-16, FW_NORMAL, false, false, "IPAGothic"),
        MakeLogFont(-24, FW_BOLD, true, false, "IPAPGothic"),
        MakeLogFont(-12, FW_NORMAL, false, true, "IPAGothic"),
    };
    for (const LOGFONT& lf : cases) {
        SCOPED_TRACE(lf.lfHeight);
        QFont font = LogFontToQFont(lf);
        EXPECT_EQ(font.pixelSize(), -lf.lfHeight);
        LOGFONT back = QFontToLogFont(font);
        EXPECT_EQ(back.lfHeight, lf.lfHeight);
        EXPECT_EQ(back.lfWeight, lf.lfWeight);
        EXPECT_EQ(back.lfItalic, lf.lfItalic);
        EXPECT_EQ(back.lfUnderline, lf.lfUnderline);
        EXPECT_STREQ(back.lfFaceName, lf.lfFaceName);
    }
}

TEST(FontTest, AnyHeightGivesADrawableSize) {
    const struct Case {
        int32_t height;
        int pixels;
    } cases[] = {
        {INT32_MIN, 4096}, {INT32_MAX, 3584}, {-100000, 4096}, {100000, 3584},
        {-16, 16},         {16, 14},          {1, 1},          {-1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        LOGFONT lf{};
        lf.lfHeight = c.height;
        EXPECT_EQ(LogFontToQFont(lf).pixelSize(), c.pixels);
    }
}

TEST(FontTest, LongFaceNamesAreCutAtACharacterBoundary) {
    QFont font(QString::fromUtf8(
        "あいうえおかきくけこさしすせそたちつてと"));  // 40 bytes in code page 932
    LOGFONT lf = QFontToLogFont(font);
    EXPECT_EQ(std::strlen(lf.lfFaceName), 30u);  // 15 whole characters, never half of one
    EXPECT_EQ(lf.lfFaceName[LF_FACESIZE - 1], 0);
}

TEST(FontTest, DialogSeamAnswersOkAndCancel) {
    LOGFONT start = MakeLogFont(-16, FW_NORMAL, false, false, "IPAGothic");
    CFontDialog::s_hook = [](LOGFONT& lf) {
        lf.lfHeight = -20;
        return true;
    };
    CFontDialog ok(&start);
    EXPECT_EQ(ok.DoModal(), IDOK);
    EXPECT_EQ(ok.GetLogFont().lfHeight, -20);
    CFontDialog::s_hook = [](LOGFONT&) { return false; };
    CFontDialog cancel(&start);
    EXPECT_EQ(cancel.DoModal(), IDCANCEL);
    CFontDialog::s_hook = nullptr;
}
