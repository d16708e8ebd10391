#include "reading/LetterToSound.h"

#include <algorithm>
#include <cstdint>

namespace {

// Trees deeper than this are taken as a corrupt file (the package's are about 40 deep).
constexpr int kMaxDepth = 200;

enum class Kind { kOpen, kClose, kAtom, kEnd };

struct Token {
    Kind kind;
    std::string_view text;
};

// The phonemes a leaf names: "ax0-l" is ax (unstressed) then l, "_epsilon_" none.
std::vector<Phone> LeafPhones(std::string_view name) {
    std::vector<Phone> out;
    if (name == "_epsilon_") return out;
    for (size_t p = 0; p <= name.size();) {
        size_t dash = name.find('-', p);
        if (dash == std::string_view::npos) dash = name.size();
        std::string_view one = name.substr(p, dash - p);
        int stress = -1;
        if (!one.empty() && one.back() >= '0' && one.back() <= '2') {
            stress = one.back() - '0';
            one.remove_suffix(1);
        }
        if (!one.empty()) out.push_back({std::string(one), stress});
        p = dash + 1;
    }
    return out;
}

// The relative position a feature asks about: "p.p.name" is -2, "n.name" +1; 0 for
// anything else.
int8_t FeatureOffset(std::string_view feature) {
    int8_t offset = 0;
    while (feature.size() > 2 && (feature[0] == 'p' || feature[0] == 'n') && feature[1] == '.') {
        offset = static_cast<int8_t>(offset + (feature[0] == 'p' ? -1 : 1));
        feature.remove_prefix(2);
        if (offset < -8 || offset > 8) return 0;
    }
    return feature == "name" ? offset : 0;
}

// Reads trees from text: Entries() the list of (letter tree) entries of a whole file,
// Entry() one entry at a given offset.
class Parser {
public:
    Parser(std::string_view text, size_t pos) : m_text(text), m_pos(pos) {}

    void Entries(std::array<LetterToSound::Tree, 26>& trees) {
        // Find the first entry: '(' and a letter, then its tree.
        size_t entry = 0;
        while (true) {
            const Token t = Next();
            if (t.kind == Kind::kEnd) return;
            if (t.kind != Kind::kOpen) continue;
            entry = m_pos;
            const Token letter = Next();
            if (letter.kind == Kind::kAtom && IsLetter(letter.text) && Peek().kind == Kind::kOpen)
                break;
            m_pos = entry;
        }
        m_pos = entry;
        while (true) {
            const Token letter = Next();
            if (letter.kind != Kind::kAtom || !IsLetter(letter.text)) return;
            LetterToSound::Tree& tree = trees[static_cast<size_t>(letter.text[0] - 'a')];
            tree = LetterToSound::Tree();
            tree.root = Node(tree, 0);
            if (tree.root < 0 || Next().kind != Kind::kClose) {
                tree = LetterToSound::Tree();
                return;
            }
            if (Next().kind != Kind::kOpen) return;  // the next entry, or the list's end
        }
    }

    // The entry `(x TREE)` that starts here, into tree (left empty when it does not parse).
    void Entry(LetterToSound::Tree& tree) {
        const Token open = Next(), letter = Next();
        if (open.kind != Kind::kOpen || letter.kind != Kind::kAtom || !IsLetter(letter.text))
            return;
        tree.root = Node(tree, 0);
        if (tree.root < 0 || Next().kind != Kind::kClose) tree = LetterToSound::Tree();
    }

private:
    static bool IsLetter(std::string_view s) { return s.size() == 1 && s[0] >= 'a' && s[0] <= 'z'; }

    Token Peek() {
        const size_t keep = m_pos;
        const Token t = Next();
        m_pos = keep;
        return t;
    }

    Token Next() {
        while (m_pos < m_text.size()) {
            const char c = m_text[m_pos];
            if (c == ';') {
                const size_t eol = m_text.find('\n', m_pos);
                m_pos = eol == std::string_view::npos ? m_text.size() : eol + 1;
            } else if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\'') {
                ++m_pos;
            } else {
                break;
            }
        }
        if (m_pos >= m_text.size()) return {Kind::kEnd, {}};
        const char c = m_text[m_pos];
        if (c == '(' || c == ')') {
            ++m_pos;
            return {c == '(' ? Kind::kOpen : Kind::kClose, {}};
        }
        const size_t start = m_pos;
        while (m_pos < m_text.size() && m_text[m_pos] != '(' && m_text[m_pos] != ')' &&
               m_text[m_pos] != ' ' && m_text[m_pos] != '\n' && m_text[m_pos] != '\t' &&
               m_text[m_pos] != '\r' && m_text[m_pos] != ';')
            ++m_pos;
        return {Kind::kAtom, m_text.substr(start, m_pos - start)};
    }

    bool Expect(Kind kind) { return Next().kind == kind; }

    // One tree: `((feature is value) yes no)` or a leaf `(((ph p) ... best))`. The index
    // of its node, or -1 when it does not parse.
    int32_t Node(LetterToSound::Tree& tree, int depth) {
        if (depth > kMaxDepth || !Expect(Kind::kOpen) || !Expect(Kind::kOpen)) return -1;
        const Token first = Next();
        if (first.kind == Kind::kAtom) {
            const Token is = Next(), value = Next();
            if (is.kind != Kind::kAtom || value.kind != Kind::kAtom || !Expect(Kind::kClose))
                return -1;
            const auto index = static_cast<int32_t>(tree.nodes.size());
            LetterToSound::Node node;
            node.offset = FeatureOffset(first.text);
            // An answer of more than one byte matches no letter.
            node.value = value.text.size() == 1 ? value.text[0] : '\x01';
            tree.nodes.push_back(node);
            const int32_t yes = Node(tree, depth + 1);
            const int32_t no = yes < 0 ? -1 : Node(tree, depth + 1);
            if (no < 0 || !Expect(Kind::kClose)) return -1;
            tree.nodes[static_cast<size_t>(index)].yes = yes;
            tree.nodes[static_cast<size_t>(index)].no = no;
            return index;
        }
        // A leaf: pairs of (phone probability), then the phone chosen.
        Token t = first;
        while (t.kind == Kind::kOpen) {
            if (Next().kind != Kind::kAtom) return -1;
            while ((t = Next()).kind == Kind::kAtom) {
            }
            if (t.kind != Kind::kClose) return -1;
            t = Next();
        }
        if (t.kind != Kind::kAtom || !Expect(Kind::kClose) || !Expect(Kind::kClose)) return -1;
        const auto index = static_cast<int32_t>(tree.nodes.size());
        LetterToSound::Node node;
        node.phones = static_cast<int32_t>(tree.phones.size());
        tree.phones.push_back(LeafPhones(t.text));
        tree.nodes.push_back(node);
        return index;
    }

    std::string_view m_text;
    size_t m_pos = 0;
};

}  // namespace

struct LetterToSound::Lazy {
    DataFile file;
    std::array<size_t, 26> start{};  // offset of the letter's `(x` line; SIZE_MAX: none
    std::array<std::once_flag, 26> read;
};

LetterToSound::LetterToSound() = default;
LetterToSound::~LetterToSound() = default;
LetterToSound::LetterToSound(LetterToSound&&) noexcept = default;
LetterToSound& LetterToSound::operator=(LetterToSound&&) noexcept = default;

LetterToSound::LetterToSound(std::string_view bytes) {
    Parser(bytes, 0).Entries(m_trees);
}

LetterToSound::LetterToSound(DataFile file) {
    const std::string_view text = file.Bytes();
    auto lazy = std::make_unique<Lazy>();
    lazy->start.fill(SIZE_MAX);
    bool any = false;
    // Lines "(x" alone: where the package's file starts each letter.
    for (size_t p = text.find("\n("); p != std::string_view::npos; p = text.find("\n(", p + 1)) {
        if (p + 3 < text.size() && text[p + 2] >= 'a' && text[p + 2] <= 'z' &&
            (text[p + 3] == '\n' || text[p + 3] == '\r')) {
            size_t& start = lazy->start[static_cast<size_t>(text[p + 2] - 'a')];
            if (start == SIZE_MAX) start = p + 1;
            any = true;
        }
    }
    if (!any) {
        Parser(text, 0).Entries(m_trees);
        return;
    }
    lazy->file = std::move(file);
    m_lazy = std::move(lazy);
}

const LetterToSound::Tree& LetterToSound::TreeOf(int letter) const {
    const auto i = static_cast<size_t>(letter);
    if (m_lazy != nullptr) {
        std::call_once(m_lazy->read[i], [&] {
            if (m_lazy->start[i] == SIZE_MAX) return;
            // Each letter's tree is written once, by the thread that reads it first.
            Parser(m_lazy->file.Bytes(), m_lazy->start[i]).Entry(m_trees[i]);
        });
    }
    return m_trees[i];
}

bool LetterToSound::Empty() const {
    if (m_lazy != nullptr)
        return std::all_of(m_lazy->start.begin(), m_lazy->start.end(),
                           [](size_t s) { return s == SIZE_MAX; });
    return std::all_of(m_trees.begin(), m_trees.end(), [](const Tree& t) { return t.root < 0; });
}

std::vector<Phone> LetterToSound::Phones(std::string_view word) const {
    std::vector<Phone> out;
    const auto n = static_cast<std::ptrdiff_t>(word.size());
    auto at = [&](std::ptrdiff_t i) -> char {
        if (i == -1 || i == n) return '#';
        if (i < 0 || i > n) return '0';
        return word[static_cast<size_t>(i)];
    };
    for (std::ptrdiff_t i = 0; i < n; ++i) {
        const char c = word[static_cast<size_t>(i)];
        if (c < 'a' || c > 'z') continue;
        const Tree& tree = TreeOf(c - 'a');
        int32_t node = tree.root;
        // A tree is acyclic by construction (children are made after their parent).
        while (node >= 0) {
            const Node& here = tree.nodes[static_cast<size_t>(node)];
            if (here.phones >= 0) {
                const auto& phones = tree.phones[static_cast<size_t>(here.phones)];
                out.insert(out.end(), phones.begin(), phones.end());
                break;
            }
            node = at(i + here.offset) == here.value ? here.yes : here.no;
        }
    }
    return out;
}
