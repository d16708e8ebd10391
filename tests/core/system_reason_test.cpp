// The reasons users read for a failed file operation: Japanese whatever the locale, one
// wording for each errno value they meet, and a number for any other.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "core/SystemReason.h"

namespace {

bool HasLatinLetter(const std::string& text) {
    for (char c : text)
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
    return false;
}

TEST(SystemReason, EachErrnoAUserMeetsHasAJapanesePhraseOfItsOwn) {
    // Values in one group mean the same to a user and share a phrase; the groups differ.
    const std::vector<std::vector<int>> groups = {
        {EACCES, EPERM},  {ENOENT}, {ENOTDIR},        {EISDIR}, {ENOSPC},
        {EDQUOT},         {EROFS},  {EEXIST},         {ELOOP},  {ENAMETOOLONG},
        {EMFILE, ENFILE}, {EIO},    {EBUSY, ETXTBSY}, {EAGAIN}, {EFBIG, EOVERFLOW},
        {EINVAL},         {EXDEV},  {ENXIO, ENODEV},  {EPIPE},  {ENOMEM},
        {ENOTEMPTY},
    };
    std::vector<std::string> phrases;
    for (const std::vector<int>& group : groups) {
        const std::string phrase = SystemReason(group.front());
        SCOPED_TRACE(phrase);
        EXPECT_FALSE(phrase.empty());
        EXPECT_FALSE(HasLatinLetter(phrase)) << "the system's own English text";
        EXPECT_EQ(phrase.find("エラー番号"), std::string::npos) << "left to the fallback";
        EXPECT_NE(phrase.substr(phrase.size() - 3), "。") << "each place ends it as it needs";
        for (int error : group) EXPECT_EQ(SystemReason(error), phrase) << error;
        for (const std::string& other : phrases) EXPECT_NE(phrase, other);
        phrases.push_back(phrase);
    }
}

TEST(SystemReason, AnyOtherValueIsNamedByItsNumber) {
    for (int error : {ECHILD, 4095}) {
        const std::string phrase = SystemReason(error);
        EXPECT_NE(phrase.find("エラー番号 " + std::to_string(error)), std::string::npos) << phrase;
        EXPECT_FALSE(HasLatinLetter(phrase)) << phrase;
    }
    EXPECT_FALSE(SystemReason(0).empty());
}

}  // namespace
