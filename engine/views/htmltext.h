// htmltext.h: text made safe for the HTML site: escaped for HTML text and attribute values,
// bytes that are no UTF-8 and control characters shown as U+FFFD, and page file names that
// any file system takes and no URL needs to escape.
#pragma once
#include <string>
#include <string_view>

// Appends text escaped for HTML (& < > " ' as references), valid UTF-8 without controls but
// tab and line feed: both in element text and in a quoted attribute value.
void AppendEscaped(std::string &html, std::string_view text);
std::string Escaped(std::string_view text);

// A page's file name: the letter, the index (which alone makes it unique, also on a file
// system that ignores letter case) and up to 40 letters, digits and '_' of the name:
// "f12_table_add.html". Nothing in it needs escaping in a URL or an attribute.
std::string PageName(char letter, size_t index, std::string_view name);
// The page name without ".html".
std::string PageStem(char letter, size_t index, std::string_view name);
