#include "files/CifSyntax.h"

#include <optional>

#include "core/Text.h"

namespace ovalyx {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isLineEnd(char c) { return c == '\n' || c == '\r'; }

std::uint32_t u32(std::size_t n) { return static_cast<std::uint32_t>(n); }

bool equalsWord(std::string_view token, std::string_view word) { return EqualsNoCase(token, word); }
bool beginsWord(std::string_view token, std::string_view word) {
    return token.size() >= word.size() && EqualsNoCase(token.substr(0, word.size()), word);
}

class Reader {
public:
    Reader(std::string_view text, const CifReadOptions& options) : text_(text), options_(options) {
        doc_.blocks.emplace_back();
    }

    CifDocument run() {
        while (at_ < text_.size() && !fatal_) {
            const char c = text_[at_];
            if (isLineEnd(c)) {
                endLine();
            } else if (isBlank(c)) {
                ++at_;
            } else if (c == ';' && at_ == lineStart_) {
                textField();
            } else if (text_.substr(at_).starts_with(ByteOrderMark)) {
                // The file's own mark at its start is no fault.
                // A file's mark amid the text: files put together, most
                // likely. Read as a blank, so the rest reads as meant.
                if (at_ > 0) note(CifSyntaxError{CifSyntaxError::Kind::ByteOrderMark, line_, 0, {}});
                at_ += ByteOrderMark.size();
            } else if (c == '#') {
                comment();
            } else if (c == '\'' || c == '"') {
                quoted(c);
            } else {
                bare();
            }
        }
        if (!fatal_) {
            checkLongLine(text_.size());
            if (frameLine_) fail(CifSyntaxError{CifSyntaxError::Kind::UnclosedSaveFrame, frameLine_, 0, {}});
        }
        endElement();
        return std::move(doc_);
    }

private:
    enum class State { None, ItemValue, LoopTags, LoopValues };

    CifBlock& block() { return doc_.blocks.back(); }

    // A fault that leaves the rest readable: the block's first is kept.
    void note(const CifSyntaxError& e) { note(e, doc_.blocks.size() - 1); }
    void note(const CifSyntaxError& e, std::size_t b) {
        if (!doc_.blocks[b].blockFault) doc_.blocks[b].blockFault = e;
    }

    // A fault after which nothing more can be read; the first fault of the
    // file is the one kept.
    void fail(const CifSyntaxError& e) {
        fatal_ = true;
        if (!doc_.error) doc_.error = e;
    }
    CifLoop& loop() { return block().loops.back(); }

    void endLine() {
        checkLongLine(at_);
        at_ += (text_[at_] == '\r' && at_ + 1 < text_.size() && text_[at_ + 1] == '\n') ? 2 : 1;
        ++line_;
        lineStart_ = at_;
        lineChecked_ = false;
    }

    void checkLongLine(std::size_t end) {
        if (lineChecked_ || end - lineStart_ <= options_.longLineBytes) return;
        doc_.longLines.push_back({line_, lineStart_, end});
        lineChecked_ = true;
    }

    void textField() {
        const std::size_t opens = line_, begin = at_;
        std::size_t p = at_ + 1;
        // The next line whose first character is ";".
        std::size_t line = line_;
        for (;;) {
            const std::size_t eol = text_.find_first_of("\r\n", p);
            if (eol == std::string_view::npos) {
                fail(CifSyntaxError{CifSyntaxError::Kind::UnclosedTextField, opens, 0, {}});
                at_ = text_.size();
                return;
            }
            if (line == opens) {
                checkLongLine(eol);
            }
            const std::size_t next = eol + ((text_[eol] == '\r' && eol + 1 < text_.size() && text_[eol + 1] == '\n') ? 2 : 1);
            ++line;
            if (next < text_.size() && text_[next] == ';') {
                CifValue v;
                v.text = text_.substr(begin + 1, eol - begin - 1);
                v.line = u32(opens);
                v.begin = u32(begin);
                v.end = u32(next + 1);
                v.kind = CifValue::Kind::TextField;
                line_ = line;
                lineStart_ = next;
                lineChecked_ = true;  // the closing line is the field's
                at_ = next + 1;
                value(v);
                return;
            }
            p = next;
        }
    }

    void comment() {
        const std::size_t eol = std::min(text_.find_first_of("\r\n", at_), text_.size());
        const std::string_view body = text_.substr(at_, eol - at_);
        at_ = eol;
        if (FindNoCase(body, "#===END") < 0 || frameLine_) return;
        if (state_ == State::LoopTags || state_ == State::LoopValues) {
            loop().marks.push_back({line_, loop().valueCount});
        } else if (state_ == State::None) {
            block().elements.push_back({CifBlock::Element::Kind::Mark, 0, line_});
        }
        // Between a tag and its value the mark is a comment.
    }

    void quoted(char q) {
        const std::size_t begin = at_;
        std::size_t p = at_ + 1;
        while (p < text_.size() && !isLineEnd(text_[p]) &&
               !(text_[p] == q && (p + 1 == text_.size() || isBlank(text_[p + 1]) || isLineEnd(text_[p + 1]))))
            ++p;
        CifValue v;
        v.line = u32(line_);
        v.begin = u32(begin);
        v.kind = CifValue::Kind::Quoted;
        if (p < text_.size() && text_[p] == q) {
            v.text = text_.substr(begin + 1, p - begin - 1);
            at_ = p + 1;
        } else {
            v.text = text_.substr(begin + 1, p - begin - 1);
            v.unclosed = true;
            at_ = p;
        }
        v.end = u32(at_);
        value(v);
    }

    void bare() {
        const std::size_t begin = at_;
        while (at_ < text_.size() && !isBlank(text_[at_]) && !isLineEnd(text_[at_])) ++at_;
        const std::string_view token = text_.substr(begin, at_ - begin);
        if (token.front() == '_') {
            tag(token);
        } else if (beginsWord(token, "data_")) {
            if (frameLine_) return;
            blockInLoop_.reset();
            if (state_ == State::LoopValues) {
                const CifSyntaxError e{CifSyntaxError::Kind::BlockInLoop, line_, loop().line, std::string(token)};
                // Within a row it cuts the row; at a row's end it is a
                // fault only if values of no tag follow it.
                if (loop().valueCount % loop().tags.size() != 0)
                    note(e);
                else
                    blockInLoop_ = BlockInLoop{e, doc_.blocks.size() - 1};
            }
            endElement();
            CifBlock b;
            b.name = token.substr(5);
            b.line = line_;
            doc_.blocks.push_back(std::move(b));
        } else if (equalsWord(token, "loop_")) {
            if (frameLine_) return;
            blockInLoop_.reset();
            endElement();
            CifLoop l;
            l.line = l.lastLine = line_;
            block().loops.push_back(std::move(l));
            block().elements.push_back({CifBlock::Element::Kind::Loop, block().loops.size() - 1, line_});
            state_ = State::LoopTags;
        } else if (beginsWord(token, "save_")) {
            if (token.size() > 5) {
                if (frameLine_) {
                    fail(CifSyntaxError{CifSyntaxError::Kind::NestedSaveFrame, line_, frameLine_, {}});
                    return;
                }
                endElement();
                frameLine_ = line_;
            } else {
                endElement();
                frameLine_ = 0;
            }
        } else if (equalsWord(token, "global_") || equalsWord(token, "stop_")) {
            if (frameLine_) return;
            blockInLoop_.reset();
            // STAR's global block holds items of every block after it; a
            // CIF never has one, and its items read as this block's would
            // replace what the block gives.
            if (equalsWord(token, "global_")) note(CifSyntaxError{CifSyntaxError::Kind::GlobalBlock, line_, 0, {}});
            endElement();
        } else {
            CifValue v;
            v.text = token;
            v.line = u32(line_);
            v.begin = u32(begin);
            v.end = u32(at_);
            value(v);
        }
    }

    void tag(std::string_view token) {
        if (frameLine_) return;
        blockInLoop_.reset();
        if (state_ == State::LoopTags) {
            loop().tags.push_back(token);
            loop().tagLines.push_back(line_);
            loop().lastLine = line_;
            return;
        }
        endElement();
        CifItem item;
        item.tag = token;
        item.line = line_;
        block().items.push_back(item);
        block().elements.push_back({CifBlock::Element::Kind::Item, block().items.size() - 1, line_});
        state_ = State::ItemValue;
    }

    void value(const CifValue& v) {
        if (frameLine_) return;
        switch (state_) {
        case State::ItemValue:
            block().items.back().value = v;
            state_ = State::None;
            return;
        case State::LoopTags:
            if (loop().tags.empty()) break;
            state_ = State::LoopValues;
            loop().firstValueLine = v.line;
            keep_ = !options_.keepLoopValues || options_.keepLoopValues(loop().tags);
            [[fallthrough]];
        case State::LoopValues:
            if (keep_) {
                if (chunks_.empty() || chunks_.back().size() == ChunkValues) {
                    chunks_.emplace_back();
                    chunks_.back().reserve(ChunkValues);
                }
                chunks_.back().push_back(v);
            }
            ++loop().valueCount;
            loop().lastLine = line_;
            return;
        case State::None:
            if (extendsItemValue(v)) return;
            break;
        }
        // The file reads on, so that what it holds is known; the value
        // refuses it where the import comes to it. Named where it began:
        // a data_name amid a loop's values, or a quote never closed.
        if (blockInLoop_) {
            note(blockInLoop_->fault, blockInLoop_->block);
            blockInLoop_.reset();
        }
        const std::vector<CifBlock::Element>& elements = block().elements;
        if (!elements.empty() && elements.back().kind == CifBlock::Element::Kind::Item &&
            block().items[elements.back().index].value.unclosed) {
            const CifValue& quoted = block().items[elements.back().index].value;
            note(CifSyntaxError{CifSyntaxError::Kind::UnclosedQuote, quoted.line, 0, std::string(quoted.text)});
        }
        note(CifSyntaxError{CifSyntaxError::Kind::ValueWithoutTag, v.line, 0, std::string(v.text)});
    }

    // Many files give a text of several words unquoted after its tag
    // ("_symmetry_space_group_name_H-M P 21/c", "_computing_structure_solution
    // SHELXS (1990)"): the words after a bare item value on its own line are
    // that value's, as its writer meant, not values of no tag.
    bool extendsItemValue(const CifValue& v) {
        const std::vector<CifBlock::Element>& elements = block().elements;
        if (elements.empty() || elements.back().kind != CifBlock::Element::Kind::Item) return false;
        CifValue& item = block().items[elements.back().index].value;
        if (item.kind != CifValue::Kind::Bare || item.line != v.line) return false;
        item.text = text_.substr(item.begin, v.end - item.begin);
        item.end = v.end;
        item.joined = true;
        return true;
    }

    // Ends the item or loop being read: an item still waiting for its value
    // has none; the marks after a loop's last value stand after the loop.
    void endElement() {
        if (state_ == State::ItemValue) {
            CifItem& item = block().items.back();
            item.value.kind = CifValue::Kind::Missing;
            item.value.line = u32(item.line);
        } else if (state_ == State::LoopTags || state_ == State::LoopValues) {
            CifLoop& l = loop();
            std::size_t first = l.marks.size();
            while (first > 0 && l.marks[first - 1].before == l.valueCount) --first;
            for (std::size_t k = first; k < l.marks.size(); ++k)
                block().elements.push_back({CifBlock::Element::Kind::Mark, 0, l.marks[k].line});
            l.marks.resize(first);
            // The values gathered in chunks go into one vector of their
            // exact size, each chunk freed once copied: a loop of millions
            // of values never stands twice, as a growing vector would.
            std::size_t count = 0;
            for (const std::vector<CifValue>& chunk : chunks_) count += chunk.size();
            l.values.reserve(count);
            for (std::vector<CifValue>& chunk : chunks_) {
                l.values.insert(l.values.end(), chunk.begin(), chunk.end());
                std::vector<CifValue>().swap(chunk);
            }
            chunks_.clear();
        }
        state_ = State::None;
    }

    std::string_view text_;
    const CifReadOptions& options_;
    CifDocument doc_;
    std::size_t at_ = 0;
    std::size_t line_ = 1;
    std::size_t lineStart_ = 0;
    bool lineChecked_ = false;
    std::size_t frameLine_ = 0;  // the line of the open save frame's save_name
    State state_ = State::None;
    bool keep_ = true;
    static constexpr std::size_t ChunkValues = 1 << 16;
    std::vector<std::vector<CifValue>> chunks_;  // the values of the loop being read
    bool fatal_ = false;
    // A data_name right after a loop's last row, until what follows it
    // shows whether it began a block.
    struct BlockInLoop {
        CifSyntaxError fault;
        std::size_t block = 0;
    };
    std::optional<BlockInLoop> blockInLoop_;
    static constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";
};

}  // namespace

CifDocument ReadCifSyntax(std::string_view text, const CifReadOptions& options) {
    return Reader(text, options).run();
}

std::string CifTagKey(std::string_view tag) {
    std::string key(tag);
    for (char& c : key)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (const std::size_t dot = key.find('.'); dot != std::string::npos) key[dot] = '_';
    return key;
}

}  // namespace ovalyx
