/*
 * Parses JSON with // comments into a tree of nodes and prints the tree back in one fixed layout.
 * canonical() drives it: a Reader builds the tree, write() hands it to a Writer, and the result is
 * read and written a second time and compared before it is returned. Numbers get their final text
 * while they are read, through shortestFloat(), so the Writer copies it as it stands. Comments
 * travel on the nodes, except those around the root value, which go through separate header and
 * footer lists.
 */
#include "AssetFormat.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

namespace assetfmt {

namespace {

constexpr std::size_t kWidth = 110;

// One value, owning its children. Arrays and objects share `members`, in source order and with
// repeated keys kept, so the Writer and sameValues() can walk both with one loop.
struct Node {
    enum class Kind { Null, Bool, Integer, Float, String, Array, Object } kind = Kind::Null;
    std::string text;                   // a scalar's canonical text; a string's decoded bytes
    std::vector<std::string> comments;  // the // lines written before this value
    std::vector<std::pair<std::string, std::unique_ptr<Node>>> members;  // objects (arrays: keys empty)
    std::vector<std::string> closingComments;  // comments before a container's closing bracket
};

// ---- Reading ----------------------------------------------------------------------------------

class Reader {
public:
    explicit Reader(const std::string& text) : s_(text) {}

    std::unique_ptr<Node> document(std::vector<std::string>& header, std::vector<std::string>& footer) {
        header = comments();
        auto root = value({});
        footer = comments();
        // comments() has skipped white space too, so whatever is left here is a second value or
        // stray text: `{} {}` fails at column 4.
        if (pos_ < s_.size()) fail("text after the end of the document");
        return root;
    }

private:
    // Line and column are counted from the start of the text only when an error is raised, so the
    // reader has just pos_ to maintain. Columns are bytes, not characters. string() and hex4()
    // step past a character before judging it, so their errors can point one column behind it.
    [[noreturn]] void fail(const std::string& what) const {
        int line = 1, column = 1;
        for (std::size_t i = 0; i < pos_ && i < s_.size(); ++i) {
            if (s_[i] == '\n') {
                ++line;
                column = 1;
            } else {
                ++column;
            }
        }
        throw FormatError("line " + std::to_string(line) + ", column " + std::to_string(column) + ": " +
                          what);
    }

    void skipSpace() {
        while (pos_ < s_.size() &&
               (s_[pos_] == ' ' || s_[pos_] == '\t' || s_[pos_] == '\n' || s_[pos_] == '\r'))
            ++pos_;
    }

    // The comment lines ahead, each without its slashes' trailing spaces.
    std::vector<std::string> comments() {
        std::vector<std::string> out;
        for (;;) {
            skipSpace();
            // compare() accepts a pos_ equal to the size and sees an empty piece there, so the end
            // of the text needs no test of its own; pos_ must not go beyond it.
            if (s_.compare(pos_, 2, "/*") == 0) fail("block comments are not used in assets; write // lines");
            if (s_.compare(pos_, 2, "//") != 0) return out;
            const std::size_t end = s_.find('\n', pos_);
            std::string line = s_.substr(pos_, end == std::string::npos ? std::string::npos : end - pos_);
            // Dropping '\r' as well makes a comment from a file with CRLF line ends equal to the
            // same comment with LF.
            while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r'))
                line.pop_back();
            out.push_back(line);
            // Stops on the newline, not behind it; skipSpace() takes it on the next round.
            pos_ = end == std::string::npos ? s_.size() : end;
        }
    }

    // `before` is passed in because the caller has to read past the comments first to tell a value
    // from a closing bracket.
    std::unique_ptr<Node> value(std::vector<std::string> before) {
        skipSpace();
        auto n = std::make_unique<Node>();
        n->comments = std::move(before);
        if (pos_ >= s_.size()) fail("a value is missing");
        const char c = s_[pos_];
        if (c == '{' || c == '[') {
            container(*n, c == '{');
        } else if (c == '"') {
            n->kind = Node::Kind::String;
            n->text = string();
        } else if (c == '-' || (c >= '0' && c <= '9')) {
            number(*n);
        } else if (word("true") || word("false") || word("null")) {
            n->kind = s_[pos_] == 'n' ? Node::Kind::Null : Node::Kind::Bool;
            n->text = s_[pos_] == 'n' ? "null" : (s_[pos_] == 't' ? "true" : "false");
            pos_ += n->text.size();
        } else {
            fail(std::string("unexpected '") + c + "'");
        }
        return n;
    }

    // Tests a prefix only: for `trueish` value() takes `true`, and the error comes from the
    // caller, which finds `ish` where a comma, a bracket or the end should be.
    bool word(const char* w) const { return s_.compare(pos_, std::char_traits<char>::length(w), w) == 0; }

    bool at(char c) const { return pos_ < s_.size() && s_[pos_] == c; }

    // Entered with pos_ on the opening bracket and left with pos_ just behind the closing one.
    // `before` gathers the comments ahead of the next member until value() takes them over.
    void container(Node& n, bool object) {
        n.kind = object ? Node::Kind::Object : Node::Kind::Array;
        const char close = object ? '}' : ']';
        ++pos_;
        auto before = comments();
        if (at(close)) {
            n.closingComments = std::move(before);
            ++pos_;
            return;
        }
        for (;;) {
            std::string key;
            if (object) {
                if (!at('"')) fail("expected a quoted key");
                key = string();
                // Only white space may stand between a key and its colon; a // there ends in the
                // error below.
                skipSpace();
                if (!at(':')) fail("expected ':' after a key");
                ++pos_;
                // Comments between the colon and the value join those before the key, so the //
                // line in `"a": // why` is printed above `"a"`.
                auto more = comments();
                before.insert(before.end(), more.begin(), more.end());
            }
            n.members.emplace_back(std::move(key), value(std::move(before)));
            // Comments after a value belong to the next member, or stand before the closing bracket.
            auto after = comments();
            if (at(',')) {
                ++pos_;
                // Refills `before`, which was moved from above. Comments on both sides of the
                // comma go to the next member, in the order they were written.
                before = std::move(after);
                auto more = comments();
                before.insert(before.end(), more.begin(), more.end());
                // Tested after the comments are read, so pos_ is on the bracket itself and the
                // error names its place, not the comma's.
                if (at(close)) fail("a comma before a closing bracket");
                continue;
            }
            if (!at(close)) fail(std::string("expected ',' or '") + close + "'");
            n.closingComments = std::move(after);
            ++pos_;
            return;
        }
    }

    std::string string() {
        ++pos_;
        std::string out;
        for (;;) {
            if (pos_ >= s_.size()) fail("a text runs to the end of the file");
            // Unsigned, or UTF-8 bytes from 0x80 up could be negative and fail the control
            // character test.
            const unsigned char c = static_cast<unsigned char>(s_[pos_++]);
            if (c == '"') return out;
            if (c < 0x20) fail("a control character inside a text");
            if (c != '\\') {
                out += static_cast<char>(c);
                continue;
            }
            if (pos_ >= s_.size()) fail("a text runs to the end of the file");
            const char e = s_[pos_++];
            switch (e) {
                case '"':
                    out += '"';
                    break;
                case '\\':
                    out += '\\';
                    break;
                case '/':
                    out += '/';
                    break;
                case 'b':
                    out += '\b';
                    break;
                case 'f':
                    out += '\f';
                    break;
                case 'n':
                    out += '\n';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'u':
                    appendUtf8(out, codePoint());
                    break;
                default:
                    fail(std::string("unknown escape \\") + e);
            }
        }
    }

    // Reads exactly four digits, each shifting the earlier ones up by four bits: `00e9` gives
    // 0xE9. The length test up front lets the loop index freely.
    unsigned hex4() {
        if (pos_ + 4 > s_.size()) fail("a short \\u escape");
        unsigned v = 0;
        for (int i = 0; i < 4; ++i) {
            const char h = s_[pos_++];
            v <<= 4;
            if (h >= '0' && h <= '9')
                v |= static_cast<unsigned>(h - '0');
            else if (h >= 'a' && h <= 'f')
                v |= static_cast<unsigned>(h - 'a' + 10);
            else if (h >= 'A' && h <= 'F')
                v |= static_cast<unsigned>(h - 'A' + 10);
            else
                fail("a bad \\u escape");
        }
        return v;
    }

    unsigned codePoint() {
        const unsigned hi = hex4();
        if (hi < 0xD800 || hi > 0xDFFF) return hi;
        // Fails on a low half that comes first and on a high half with no escape after it; neither
        // is a character that UTF-8 can hold.
        if (hi > 0xDBFF || s_.compare(pos_, 2, "\\u") != 0) fail("a lone surrogate in a \\u escape");
        pos_ += 2;
        const unsigned lo = hex4();
        if (lo < 0xDC00 || lo > 0xDFFF) fail("a lone surrogate in a \\u escape");
        return 0x10000 + ((hi - 0xD800) << 10) + (lo - 0xDC00);
    }

    // The first byte tells the length and each later byte carries six bits: 0xE9 becomes C3 A9.
    // codePoint() yields no surrogates and at most 0x10FFFF, so four bytes are enough.
    static void appendUtf8(std::string& out, unsigned cp) {
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }

    void number(Node& n) {
        const std::size_t start = pos_;
        if (s_[pos_] == '-') ++pos_;
        // Moves over a run of digits and returns its length, so that 0 means a required digit is
        // absent.
        auto digits = [&] {
            const std::size_t d = pos_;
            while (pos_ < s_.size() && s_[pos_] >= '0' && s_[pos_] <= '9') ++pos_;
            return pos_ - d;
        };
        const std::size_t intStart = pos_;
        if (digits() == 0) fail("a number without digits");
        // intStart lies behind the minus sign, so `-01` fails like `01`, while `0` and `0.5` pass.
        if (s_[intStart] == '0' && pos_ - intStart > 1) fail("a number with a leading zero");
        bool fraction = false;
        if (pos_ < s_.size() && s_[pos_] == '.') {
            ++pos_;
            fraction = true;
            if (digits() == 0) fail("a number without digits after its point");
        }
        if (pos_ < s_.size() && (s_[pos_] == 'e' || s_[pos_] == 'E')) {
            ++pos_;
            fraction = true;
            if (pos_ < s_.size() && (s_[pos_] == '+' || s_[pos_] == '-')) ++pos_;
            if (digits() == 0) fail("a number without digits in its exponent");
        }
        const std::string raw = s_.substr(start, pos_ - start);
        n.kind = fraction ? Node::Kind::Float : Node::Kind::Integer;
        // A whole number stays text and never passes through a float, so long ones keep all their
        // digits. `-0` loses its sign, but `-0.0` is a Float and keeps it.
        n.text = fraction ? shortestFloat(raw) : (raw == "-0" ? "0" : raw);
    }

    // A reference, so the text must outlive the reader.
    const std::string& s_;
    std::size_t pos_ = 0;
};

// ---- Writing ----------------------------------------------------------------------------------

std::string quoted(const std::string& s) {
    std::string out = "\"";
    for (const char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            default:
                if (c < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out += ch;
                }
        }
    }
    return out + "\"";
}

// Counts characters, not bytes, by leaving out UTF-8 continuation bytes (10xxxxxx): C3 A9 is one
// column.
std::size_t columns(const std::string& s) {
    std::size_t n = 0;
    for (const char c : s)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    return n;
}

// Comments inside a value keep it on lines of its own; its own leading comments stand above it anyway.
bool hasCommentsInside(const Node& n) {
    // inlineForm() prints no comments, so a member holding one must not be put on a single line.
    if (!n.closingComments.empty()) return true;
    for (const auto& [k, v] : n.members)
        if (!v->comments.empty() || hasCommentsInside(*v)) return true;
    return false;
}

// Arrays get no inner spaces and objects do: `[1, 2]` but `{ "a": 1 }`. The empty object returns
// early, or it would come out with two spaces inside.
std::string inlineForm(const Node& n) {
    switch (n.kind) {
        case Node::Kind::String:
            return quoted(n.text);
        case Node::Kind::Array: {
            std::string out = "[";
            for (std::size_t i = 0; i < n.members.size(); ++i)
                out += (i ? ", " : "") + inlineForm(*n.members[i].second);
            return out + "]";
        }
        case Node::Kind::Object: {
            if (n.members.empty()) return "{}";
            std::string out = "{ ";
            for (std::size_t i = 0; i < n.members.size(); ++i)
                out += (i ? ", " : "") + quoted(n.members[i].first) + ": " + inlineForm(*n.members[i].second);
            return out + " }";
        }
        default:
            return n.text;
    }
}

class Writer {
public:
    std::string out;

    // `lead` is what stands before the value on its line (the key), `tail` what follows it (a comma).
    void value(const Node& n, int indent, const std::string& lead, const std::string& tail, bool root) {
        for (const auto& c : n.comments) line(indent, c);
        const bool container = n.kind == Node::Kind::Array || n.kind == Node::Kind::Object;
        // Scalars can't be broken, so they take one line at any width. A root with members is
        // always opened up: `{"a":1}` becomes three lines although it would fit.
        if (!container || n.members.empty() || (!root && fitsInline(n, indent, lead, tail))) {
            line(indent, lead + inlineForm(n) + tail);
            return;
        }
        const bool object = n.kind == Node::Kind::Object;
        line(indent, lead + (object ? "{" : "["));
        for (std::size_t i = 0; i < n.members.size(); ++i) {
            const auto& [key, child] = n.members[i];
            const std::string childLead = object ? quoted(key) + ": " : "";
            // The comma is handed down as the child's tail, so it lands behind the child's closing
            // bracket and counts towards its width.
            value(*child, indent + 2, childLead, i + 1 < n.members.size() ? "," : "", false);
        }
        for (const auto& c : n.closingComments) line(indent + 2, c);
        line(indent, std::string(object ? "}" : "]") + tail);
    }

    void line(int indent, const std::string& text) {
        out += std::string(static_cast<std::size_t>(indent), ' ') + text + "\n";
    }

private:
    static bool fitsInline(const Node& n, int indent, const std::string& lead, const std::string& tail) {
        if (hasCommentsInside(n)) return false;
        // Measures the whole line, and exactly kWidth still fits. `"transform": { "position": [1,
        // 2.5, -0.3] },` at indent 2 is 2 + 13 + 30 + 1 = 46 columns.
        return static_cast<std::size_t>(indent) + columns(lead) + columns(inlineForm(n)) + columns(tail) <=
               kWidth;
    }
};

// ---- Checking the written form against the read one ------------------------------------------

bool sameValues(const Node& a, const Node& b) {
    // Comparing kinds first makes 2 and 2.0 differ. Members are compared by position, so a changed
    // key order counts as a difference, and equal sizes let one index serve both lists.
    if (a.kind != b.kind || a.members.size() != b.members.size()) return false;
    if (a.comments != b.comments || a.closingComments != b.closingComments) return false;
    if (a.kind == Node::Kind::Float) {
        // Compared at the precision shortestFloat() preserves. Text beyond a float's range, such
        // as 1e39, is infinity on both sides and still matches.
        if (std::strtof(a.text.c_str(), nullptr) != std::strtof(b.text.c_str(), nullptr)) return false;
    } else if (a.text != b.text) {
        return false;
    }
    for (std::size_t i = 0; i < a.members.size(); ++i)
        if (a.members[i].first != b.members[i].first ||
            !sameValues(*a.members[i].second, *b.members[i].second))
            return false;
    return true;
}

std::string write(const std::vector<std::string>& header, const Node& root,
                  const std::vector<std::string>& footer) {
    Writer w;
    for (const auto& c : header) w.line(0, c);
    w.value(root, 0, "", "", true);
    for (const auto& c : footer) w.line(0, c);
    return w.out;
}

}  // namespace

// Tries one to nine significant digits and takes the first text that reads back as the same float;
// nine are enough for any 32-bit float. 2.6670000553131104 fails as 2.67 and stops at four digits
// with 2.667.
std::string shortestFloat(const std::string& raw) {
    const double d = std::strtod(raw.c_str(), nullptr);
    const float f = static_cast<float>(d);
    // 1e39 turns into infinity and 1e-50 into zero, so their text is kept. The test on d lets a
    // real zero go on and be formatted.
    if (!std::isfinite(f) || (f == 0.0f && d != 0.0)) return raw;
    char buf[32];
    for (int precision = 1; precision <= 9; ++precision) {
        // %g switches to an exponent when the number has more whole digits than the precision, so
        // 100.0 already matches at one digit as 1e+02 and ends up as 1e2.
        std::snprintf(buf, sizeof buf, "%.*g", precision, static_cast<double>(f));
        if (std::strtof(buf, nullptr) == f) break;
    }
    std::string s = buf;
    // "1e-05" reads better as "1e-5"; a bare "2" would turn a float into a whole number.
    if (const auto e = s.find('e'); e != std::string::npos) {
        // %g writes a sign and at least two exponent digits. Leading zeros go, but the loop bound
        // spares the last digit.
        std::size_t digit = e + 1;
        if (digit < s.size() && (s[digit] == '+' || s[digit] == '-')) ++digit;
        while (digit + 1 < s.size() && s[digit] == '0') s.erase(digit, 1);
        // The plus goes last, because erasing it earlier would shift the place `digit` points at:
        // 1.5e+20 becomes 1.5e20.
        if (s[e + 1] == '+') s.erase(e + 1, 1);
    } else if (s.find('.') == std::string::npos) {
        // %g drops the point of 2.0, and number() would then read the bare 2 back as an Integer.
        s += ".0";
    }
    return s;
}

std::string canonical(const std::string& text) {
    std::vector<std::string> header, footer;
    auto root = Reader(text).document(header, footer);
    std::string out = write(header, *root, footer);
    std::vector<std::string> header2, footer2;
    auto again = Reader(out).document(header2, footer2);
    // The values and comments must match, and writing the second tree must give the same bytes, so
    // that formatting a formatted file changes nothing.
    if (header != header2 || footer != footer2 || !sameValues(*root, *again) ||
        write(header2, *again, footer2) != out)
        throw FormatError("the canonical form would not read back as the same values (a fault of assetfmt)");
    return out;
}

}  // namespace assetfmt
