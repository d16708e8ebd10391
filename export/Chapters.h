#pragma once
// The chapters and the title of a document in code page 932, for its audio export.
//
// Chapters are found in this order: the headings of Aozora Bunko notation (大見出し and
// 中見出し, in the forms X［＃「X」は大見出し］ and ［＃大見出し］X［＃大見出し終わり］) and
// the page breaks ［＃改ページ］ (the chapter starts at the next line that has text); else
// lines that are only a chapter title (第一章, 第1話, 第三部 旅立ち) or a number in kanji
// alone on a line (一, 二 ... at least two of them); else none.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

struct Chapter {
    size_t offset;      // the byte of the document where it starts, at a line's start
    std::string title;  // UTF-8, as written (ruby and notes out)
};

// In text order, no two at one offset; empty when the document has none.
std::vector<Chapter> FindChapters(std::string_view text);

struct DocumentTitle {
    std::string title;   // UTF-8
    std::string author;  // UTF-8; may be empty
};

// An Aozora Bunko text's first two lines (title, author); else fileName (UTF-8, without
// its folder and extension) as the title.
DocumentTitle TitleOfDocument(std::string_view text, const std::string& fileName);

// UTF-8 text as read: ruby 《…》, its ｜ and notes ［＃…］ taken out, the line end and the
// spaces around trimmed.
std::string PlainLine(std::string_view utf8);
