/*
 * Parses a small subset of XML into a tree of Elements by recursive descent, and answers simple
 * queries on that tree. A single cursor moves forward through the text; each parsing step starts
 * where the previous one stopped and throws at the first character it cannot accept. Parents own
 * their children, so the pointers and references the queries return are valid only while the tree
 * lives.
 */
#include "MiniXml.h"

#include <cctype>
#include <stdexcept>

namespace minixml {

namespace {

// Good for one document, as the cursor is never reset. It refers to the caller's text without
// copying it, so the text must outlive the parser.
class Parser {
 public:
  explicit Parser(const std::string& text) : text(text) {}

  std::unique_ptr<Element> Document() {
    if (text.compare(0, 5, "<?xml") == 0) {
      const size_t end = text.find("?>");
      if (end == std::string::npos) Fail("unclosed prolog");
      at = end + 2;
    }
    SkipBlanks();
    auto root = ElementAt();
    SkipBlanks();
    if (at != text.size()) Fail("content after the root element");
    return root;
  }

 private:
  [[noreturn]] void Fail(const std::string& what) const {
    throw std::runtime_error(what + " at offset " + std::to_string(at));
  }

  // The cast is needed because std::isspace is undefined for negative char values, which bytes
  // above 127 can be.
  void SkipBlanks() {
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
  }

  void Expect(char c) {
    if (at >= text.size() || text[at] != c) Fail(std::string("expected '") + c + "'");
    ++at;
  }

  std::string Name() {
    const size_t start = at;
    while (at < text.size() && (std::isalnum(static_cast<unsigned char>(text[at])) ||
                                text[at] == '-' || text[at] == '_' || text[at] == ':'))
      ++at;
    if (at == start) Fail("expected a name");
    return text.substr(start, at - start);
  }

  // Character data up to `stop`, entities resolved; a bare '<' or '&' is a fault.
  std::string CharacterData(char stop) {
    std::string out;
    // Stops in front of `stop` without consuming it, and also at the end of the text, so callers
    // must check which of the two happened.
    while (at < text.size() && text[at] != stop) {
      if (text[at] == '<') Fail("'<' in character data");
      if (text[at] != '&') {
        out += text[at++];
        continue;
      }
      static const std::pair<const char*, char> entities[] = {
          {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
      bool known = false;
      for (const auto& [entity, value] : entities) {
        const std::string name = entity;
        // The match includes the semicolon, and the resolved character is not scanned again:
        // "&amp;lt;" yields "&lt;", not "<".
        if (text.compare(at, name.size(), name) != 0) continue;
        out += value;
        at += name.size();
        known = true;
        break;
      }
      if (!known) Fail("unknown entity");
    }
    return out;
  }

  void Attributes(Element& element) {
    for (;;) {
      SkipBlanks();
      // Leaves '>' or '/' for ElementAt to consume; at the end of the text, its Expect reports the
      // fault.
      if (at >= text.size() || text[at] == '>' || text[at] == '/') return;
      const std::string key = Name();
      SkipBlanks();
      Expect('=');
      SkipBlanks();
      Expect('"');
      std::string value = CharacterData('"');
      Expect('"');
      // emplace does not overwrite an existing key, so a false `second` means the name was already
      // used in this tag.
      if (!element.attributes.emplace(key, std::move(value)).second) Fail("repeated attribute");
    }
  }

  std::unique_ptr<Element> ElementAt() {
    Expect('<');
    auto element = std::make_unique<Element>();
    element->name = Name();
    Attributes(*element);
    if (at < text.size() && text[at] == '/') {
      ++at;
      Expect('>');
      return element;
    }
    Expect('>');
    for (;;) {
      // Text pieces around children are joined: "<p>a<b>x</b>c</p>" gives p the text "ac", and "x"
      // goes to b.
      element->text += CharacterData('<');
      if (at >= text.size()) Fail("unclosed element " + element->name);
      if (text.compare(at, 2, "</") == 0) break;
      // Comments, CDATA sections and the like also end up here and fail, since '!' cannot start a
      // name.
      element->children.push_back(ElementAt());
    }
    at += 2;
    if (Name() != element->name) Fail("mismatched end of " + element->name);
    SkipBlanks();
    Expect('>');
    return element;
  }

  const std::string& text;
  size_t at = 0;
};

void Collect(const Element& element, const std::string& name, std::vector<const Element*>& out) {
  for (const auto& child : element.children) {
    // Adding a child before descending into it gives document order.
    if (child->name == name) out.push_back(child.get());
    Collect(*child, name, out);
  }
}

}  // namespace

std::string Element::Attribute(const std::string& key) const {
  const auto found = attributes.find(key);
  // An absent attribute and an empty one look the same to the caller.
  return found == attributes.end() ? "" : found->second;
}

std::vector<const Element*> Element::Descendants(const std::string& name) const {
  std::vector<const Element*> found;
  Collect(*this, name, found);
  return found;
}

const Element& Element::ChildWithId(const std::string& id) const {
  for (const auto& child : children)
    if (child->Attribute("id") == id) return *child;
  throw std::runtime_error("no element with id " + id + " in " + name);
}

std::unique_ptr<Element> Parse(const std::string& document) { return Parser(document).Document(); }

}  // namespace minixml
