// The requirement language of this layer, a deliberately small one: every text that the product
// compiles uses only these forms, and refusing the rest keeps a requirement's meaning obvious.

#include <cctype>
#include <optional>
#include <string_view>
#include <vector>

#include "requirement_internal.hpp"

namespace qv_platform::codesign {
namespace {

using Node = Requirement::Node;
using NodePtr = std::shared_ptr<const Node>;

// The node comes back non-const so that the caller can fill it in; returned as a NodePtr it
// becomes read-only and can be shared.
std::shared_ptr<Node> makeNode(Node::Kind kind) {
    auto node = std::make_shared<Node>();
    node->kind = kind;
    return node;
}

// Parentheses nest no deeper than this; real requirements need two levels.
constexpr int kMaxDepth = 32;

// The text is a view into the source, so a token lives no longer than the text being parsed. Bad
// matches nothing the parser accepts, which makes a lexing error an ordinary refusal.
struct Token {
    enum class Kind { End, LParen, RParen, LBracket, RBracket, Equals, String, Word, Bad } kind;
    std::string_view text;
};

// The cast matters because isalnum is undefined for negative char values. As the dot counts,
// `field.1.2` and `subject.OU` each arrive as one word.
bool isWordChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_' || c == '-';
}

class Lexer {
public:
    explicit Lexer(std::string_view text) : text_(text) {}

    Token next() {
        while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t' || text_[pos_] == '\n' ||
                                       text_[pos_] == '\r'))
            ++pos_;
        if (pos_ >= text_.size()) return {Token::Kind::End, {}};
        const char c = text_[pos_];
        switch (c) {
            case '(': return single(Token::Kind::LParen);
            case ')': return single(Token::Kind::RParen);
            case '[': return single(Token::Kind::LBracket);
            case ']': return single(Token::Kind::RBracket);
            case '=': return single(Token::Kind::Equals);
            case '"': {
                // No escapes: a quote always ends the text, so no value can smuggle in syntax.
                const std::size_t end = text_.find('"', pos_ + 1);
                if (end == std::string_view::npos) return {Token::Kind::Bad, {}};
                const std::string_view inner = text_.substr(pos_ + 1, end - pos_ - 1);
                pos_ = end + 1;
                // In `"a\"b"` the text ends at the second quote and is `a\`; the backslash turns
                // that into a refusal instead of a shortened value.
                if (inner.find('\\') != std::string_view::npos || inner.find('\n') != std::string_view::npos)
                    return {Token::Kind::Bad, {}};
                return {Token::Kind::String, inner};
            }
            default: break;
        }
        if (!isWordChar(c)) return {Token::Kind::Bad, {}};
        const std::size_t start = pos_;
        while (pos_ < text_.size() && isWordChar(text_[pos_])) ++pos_;
        return {Token::Kind::Word, text_.substr(start, pos_ - start)};
    }

private:
    Token single(Token::Kind kind) { return {kind, text_.substr(pos_++, 1)}; }

    std::string_view text_;
    std::size_t pos_ = 0;
};

// Takes two or more dot-separated runs of one to ten digits: `1.2.3` passes, while `1` has too few
// parts and `1..2` has an empty one.
bool isObjectIdentifier(std::string_view oid) {
    int components = 0;
    std::size_t start = 0;
    // With `<=` a trailing dot still yields a last, empty part: for `1.` the second round starts
    // at 2, the size, and fails. After `1.2` start is 4, past the size of 3, and the loop ends.
    while (start <= oid.size()) {
        const std::size_t end = std::min(oid.find('.', start), oid.size());
        const std::string_view part = oid.substr(start, end - start);
        if (part.empty() || part.size() > 10) return false;
        for (const char c : part)
            if (c < '0' || c > '9') return false;
        ++components;
        start = end + 1;
    }
    return components >= 2;
}

class Parser {
public:
    // Reads the first token, since every parsing method expects current_ to hold the next unread
    // one.
    explicit Parser(std::string_view text) : lexer_(text) { advance(); }

    NodePtr parse() {
        NodePtr root = expression(0);
        // Whatever is left over refuses the whole text: in `anchor apple)` a complete term is
        // followed by an unread parenthesis.
        if (!root || current_.kind != Token::Kind::End) return nullptr;
        return root;
    }

private:
    void advance() { current_ = lexer_.next(); }
    bool isWord(std::string_view word) const { return current_.kind == Token::Kind::Word && current_.text == word; }
    bool accept(Token::Kind kind) {
        if (current_.kind != kind) return false;
        advance();
        return true;
    }
    bool acceptWord(std::string_view word) {
        if (!isWord(word)) return false;
        advance();
        return true;
    }

    // expression := conjunction ("or" conjunction)*
    NodePtr expression(int depth) { return chain(depth, "or", Node::Kind::Or); }

    // One loop serves both levels. An `or` chain takes its terms from `and` chains, and those take
    // theirs from primary, so `a or b and c` becomes Or(a, And(b, c)).
    NodePtr chain(int depth, std::string_view keyword, Node::Kind kind) {
        std::vector<NodePtr> terms;
        do {
            NodePtr term = kind == Node::Kind::Or ? chain(depth, "and", Node::Kind::And) : primary(depth);
            if (!term) return nullptr;
            terms.push_back(std::move(term));
        } while (acceptWord(keyword));
        // A lone term stands for itself, so an And or Or node has at least two terms and
        // evaluation does not meet an empty one.
        if (terms.size() == 1) return terms.front();
        auto node = makeNode(kind);
        node->terms = std::move(terms);
        return node;
    }

    NodePtr primary(int depth) {
        if (accept(Token::Kind::LParen)) {
            // Bounds the recursion through expression, chain and primary. The 32nd open
            // parenthesis gives 31 + 1 and passes; the 33rd gives 33 and is refused.
            if (depth + 1 > kMaxDepth) return nullptr;
            NodePtr inner = expression(depth + 1);
            if (!inner || !accept(Token::Kind::RParen)) return nullptr;
            return inner;
        }
        if (acceptWord("anchor")) {
            if (!acceptWord("apple")) return nullptr;
            const bool generic = acceptWord("generic");
            return makeNode(generic ? Node::Kind::AnchorAppleGeneric : Node::Kind::AnchorApple);
        }
        if (acceptWord("identifier")) {
            if (current_.kind != Token::Kind::Word && current_.kind != Token::Kind::String) return nullptr;
            // The two joining words are refused even in quotes, so `identifier and` cannot take
            // the operator as its name.
            if (current_.text.empty() || current_.text == "and" || current_.text == "or") return nullptr;
            auto node = makeNode(Node::Kind::Identifier);
            node->name = std::string(current_.text);
            advance();
            return node;
        }
        if (acceptWord("certificate")) return certificate();
        return nullptr;
    }

    // certificate (leaf|1) "[" (field.<oid> ["exists"] | subject.(OU|CN) "]" "=" "<text>")
    NodePtr certificate() {
        auto node = makeNode(Node::Kind::CertificateField);
        if (acceptWord("leaf")) {
            node->certificate = 0;
        } else if (acceptWord("1")) {
            node->certificate = 1;
        } else {
            return nullptr;
        }
        if (!accept(Token::Kind::LBracket) || current_.kind != Token::Kind::Word) return nullptr;
        // Kept before advance replaces current_; the view stays good because it points into the
        // source text, not into the token.
        const std::string_view key = current_.text;
        advance();
        if (!accept(Token::Kind::RBracket)) return nullptr;
        if (key.starts_with("field.")) {
            if (!isObjectIdentifier(key.substr(6))) return nullptr;
            node->name = std::string(key.substr(6));
            // The word is optional and changes nothing in the node. Anything else after the
            // bracket, such as `= "x"`, is left for parse to refuse.
            acceptWord("exists");
            return node;
        }
        if (key != "subject.OU" && key != "subject.CN") return nullptr;
        node->kind = Node::Kind::CertificateSubject;
        node->name = std::string(key.substr(8));
        if (!accept(Token::Kind::Equals) || current_.kind != Token::Kind::String) return nullptr;
        node->value = std::string(current_.text);
        advance();
        return node;
    }

    Lexer lexer_;
    Token current_{};
};

// Null when the manifest has no certificate at that place; otherwise a pointer into the manifest,
// good only while its list is unchanged.
const CertificateMarkers* certificateAt(const Manifest& manifest, int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= manifest.certificates.size()) return nullptr;
    return &manifest.certificates[static_cast<std::size_t>(index)];
}

bool evaluate(const Node& node, const Manifest& manifest) {
    // An ad hoc signature has no anchor, so every anchor and certificate term is false for it and
    // only identifier terms can hold.
    const bool anchored = !manifest.adhoc;
    switch (node.kind) {
        case Node::Kind::Or:
            for (const auto& term : node.terms)
                if (evaluate(*term, manifest)) return true;
            return false;
        case Node::Kind::And:
            for (const auto& term : node.terms)
                if (!evaluate(*term, manifest)) return false;
            return true;
        case Node::Kind::AnchorApple: return anchored && manifest.platformAnchor;
        case Node::Kind::AnchorAppleGeneric: return anchored;
        case Node::Kind::Identifier: return manifest.identifier == node.name;
        case Node::Kind::CertificateField: {
            const auto* cert = certificateAt(manifest, node.certificate);
            if (!anchored || !cert) return false;
            for (const auto& field : cert->fields)
                if (field == node.name) return true;
            return false;
        }
        case Node::Kind::CertificateSubject: {
            const auto* cert = certificateAt(manifest, node.certificate);
            if (!anchored || !cert) return false;
            const auto it = cert->subject.find(node.name);
            return it != cert->subject.end() && it->second == node.value;
        }
    }
    // Reached only by a kind outside the enumeration, which then counts as not met.
    return false;
}

}  // namespace

Status createRequirement(std::string_view text, std::uint32_t flags, RequirementRef& out) {
    // Emptied first, so a caller that passes in an old requirement does not keep it after a
    // failure.
    out.reset();
    if (flags != flags::none) return status::invalidFlags;
    // The parser is gone after this line, and the nodes copy their names and values, so the result
    // does not depend on the caller's text.
    NodePtr root = Parser(text).parse();
    if (!root) return status::reqInvalid;
    out = std::make_shared<const Requirement>(std::move(root));
    return status::ok;
}

bool evaluateRequirement(const Requirement& requirement, const Manifest& manifest) {
    return evaluate(requirement.root(), manifest);
}

}  // namespace qv_platform::codesign
