// html_check.cpp: the HTML reader of the site's fuzz target: a tokenizer of tags, attributes,
// references and raw text, and a stack of the open elements.
#include "tests/fuzz/targets/html_check.h"

#include <cctype>
#include <cstdlib>
#include <vector>

namespace fuzz {
namespace {
// These have no closing tag, so they never go on the stack of open elements, where they would be
// reported as unclosed.
const std::set<std::string> VOID_ELEMENTS = {"meta", "br", "hr", "img", "input", "link", "wbr", "col", "area", "base"};

bool nameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == ':'; }

// The UTF-8 of a code point.
std::string utf8(unsigned long c) {
    std::string s;
    // The lead byte carries the high bits and each following byte six more: 0xFC gives 0xC3 0xBC.
    // The caller has already refused 0 and values above 0x10FFFF, so four bytes are enough.
    if (c < 0x80) {
        s += static_cast<char>(c);
    } else if (c < 0x800) {
        s += static_cast<char>(0xC0 | (c >> 6));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        s += static_cast<char>(0xE0 | (c >> 12));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        s += static_cast<char>(0xF0 | (c >> 18));
        s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    }
    return s;
}

// One cursor moves through the page while open_ mirrors the nesting. Methods return false at the
// first error, with the reason in why, and the whole read stops there.
class Reader {
public:
    Reader(const std::string &html, HtmlPage &page) : s_(html), page_(page) {}
    bool read() {
        // The doctype must be the very first bytes, in exactly this spelling; its 15 characters
        // are then skipped.
        if (s_.compare(0, 15, "<!DOCTYPE html>") != 0) return fail("no doctype");
        pos_ = 15;
        while (pos_ < s_.size()) {
            // Each round either moves the cursor or fails: text() stops at a '<', which tag()
            // takes in the next round.
            if (s_[pos_] == '<') {
                if (!tag()) return false;
            } else if (!text(page_.text, '<')) {
                return false;
            }
        }
        if (!open_.empty()) return fail("<" + open_.back() + "> is never closed");
        return true;
    }
    std::string why;

private:
    bool fail(const std::string &what) {
        if (why.empty()) why = what + " at byte " + std::to_string(pos_);
        return false;
    }
    // Text up to stop: references resolved into out, no '<' (but stop) and no '>'.
    bool text(std::string &out, char stop) {
        // Serves both page text, with stop '<', and attribute values, with stop '"'. Running out
        // of input is no error here; the attribute reader checks for its closing quote itself.
        while (pos_ < s_.size() && s_[pos_] != stop) {
            char c = s_[pos_];
            if (c == '<' || c == '>') return fail("a raw < or > in text");
            if (c != '&') {
                out += c;
                ++pos_;
                continue;
            }
            size_t end = s_.find(';', pos_);
            // The limit leaves room for the longest plain references: in &#1114111; and &#x10FFFF;
            // the semicolon is 9 bytes after the ampersand. A stray & with a distant semicolon is
            // refused.
            if (end == std::string::npos || end - pos_ > 10) return fail("an & that starts no reference");
            std::string ref = s_.substr(pos_ + 1, end - pos_ - 1);
            if (ref == "amp") out += '&';
            else if (ref == "lt") out += '<';
            else if (ref == "gt") out += '>';
            else if (ref == "quot") out += '"';
            else if (ref == "apos" || ref == "#39") out += '\'';
            else if (ref.size() > 1 && ref[0] == '#') {
                char *rest = nullptr;
                unsigned long c = ref[1] == 'x' ? std::strtoul(ref.c_str() + 2, &rest, 16) : std::strtoul(ref.c_str() + 1, &rest, 10);
                // A leftover character means the number was malformed, as in #12a. For #x without
                // digits nothing is left over, but the value is 0 and is refused for that.
                if (!rest || *rest || c == 0 || c > 0x10FFFF) return fail("a numeric reference to no character");
                out += utf8(c);
            } else {
                return fail("an unknown reference &" + ref + ";");
            }
            pos_ = end + 1;
        }
        return true;
    }
    // Starts just after the element's name and, on success, leaves the cursor just past the '>',
    // which tag() counts on.
    bool attributes(const std::string & /*element*/) {
        for (;;) {
            while (pos_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[pos_]))) ++pos_;
            if (pos_ >= s_.size()) return fail("a tag without its end");
            if (s_[pos_] == '>') {
                ++pos_;
                return true;
            }
            if (s_.compare(pos_, 2, "/>") == 0) {  // a void element, or one of an inline SVG picture
                pos_ += 2;
                return true;
            }
            size_t start = pos_;
            while (pos_ < s_.size() && nameChar(s_[pos_])) ++pos_;
            if (pos_ == start) return fail("an attribute without a name");
            std::string name = s_.substr(start, pos_ - start);
            if (s_.compare(pos_, 2, "=\"") != 0) {
                // An attribute may stand without a value, as in <script defer>, if a space or the
                // closing '>' follows directly.
                if (pos_ < s_.size() && (std::isspace(static_cast<unsigned char>(s_[pos_])) || s_[pos_] == '>')) continue;
                return fail("the attribute " + name + " is not quoted");
            }
            pos_ += 2;
            std::string value;
            // References are resolved before the value is stored, so a link written with &amp; is
            // kept with a plain &.
            if (!text(value, '"')) return false;
            if (pos_ >= s_.size()) return fail("an attribute value without its end");
            ++pos_;
            if (name == "href" || name == "src" || name == "xlink:href") page_.links.insert(value);
            if (name == "id") page_.ids.insert(value);
        }
    }
    bool rawText(const std::string &element) {
        // Script and style bodies are searched only for their end, so a '<' in them opens no tag,
        // and none of the body reaches the page's text.
        std::string end = "</" + element + ">";
        size_t close = s_.find(end, pos_);
        if (close == std::string::npos) return fail("<" + element + "> is never closed");
        std::string body = s_.substr(pos_, close - pos_);
        // The body ends at the first matching closing tag, so this finds any other "</" before it.
        // A style body may contain one.
        if (body.find("</") != std::string::npos && element == "script") return fail("a </ inside a script");
        pos_ = close + end.size();
        // Takes off the entry tag() pushed just before the call; this method must not run without
        // that push.
        open_.pop_back();
        return true;
    }
    bool tag() {
        if (s_.compare(pos_, 4, "<!--") == 0) {
            // The search starts after the opening four characters, so their dashes cannot also
            // serve as the end, as they would in <!-->.
            size_t end = s_.find("-->", pos_ + 4);
            if (end == std::string::npos) return fail("a comment without its end");
            pos_ = end + 3;
            return true;
        }
        bool closing = s_.compare(pos_, 2, "</") == 0;
        pos_ += closing ? 2 : 1;
        size_t start = pos_;
        while (pos_ < s_.size() && nameChar(s_[pos_])) ++pos_;
        if (pos_ == start) return fail("a < that starts no tag");
        std::string element = s_.substr(start, pos_ - start);
        // Lower case lets <BR> match the void elements and </P> close <p>.
        for (char &c : element) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (closing) {
            if (pos_ >= s_.size() || s_[pos_] != '>') return fail("a closing tag with more in it");
            ++pos_;
            // Only the innermost element may be closed: <b><i></b> fails at </b>, because i is
            // still open.
            if (open_.empty() || open_.back() != element) return fail("</" + element + "> closes what is not open");
            open_.pop_back();
            return true;
        }
        if (!attributes(element)) return false;
        // The cursor is just past '>', so the character two back is '/' only when the tag ended in
        // "/>"; a quoted value ending in a slash has its quote there.
        bool selfClosed = pos_ >= 2 && s_[pos_ - 2] == '/';
        if (VOID_ELEMENTS.count(element) || selfClosed) return true;
        // The push comes before rawText(), which removes the entry again once it has found the
        // closing tag.
        open_.push_back(element);
        if (element == "script" || element == "style") return rawText(element);
        return true;
    }
    const std::string &s_;
    HtmlPage &page_;
    size_t pos_ = 0;
    std::vector<std::string> open_;
};
}  // namespace

// Text, links and ids are added to whatever page already holds, and after a failure they cover
// only the part that was read.
bool ReadHtml(const std::string &html, HtmlPage &page, std::string &why) {
    Reader reader(html, page);
    bool ok = reader.read();
    why = reader.why;
    return ok;
}

bool LinkInSite(const std::string &link, const std::set<std::string> &pages) {
    if (link.empty()) return false;
    // A link within the page needs a name after the '#', but whether that id exists is not looked
    // up here.
    if (link[0] == '#') return link.size() > 1;
    // The fragment is cut off before the lookup: b.html#x is sought as b.html. Without a '#', find
    // gives npos and the whole link is used.
    std::string page = link.substr(0, link.find('#'));
    return pages.count(page) > 0;
}
}  // namespace fuzz
