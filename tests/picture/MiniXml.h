#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace minixml {

// Just enough XML to read the pictures back: a prolog, elements, double-quoted attributes,
// text and the five predefined entities. Anything else is an error, so a document this
// accepts is well-formed.
struct Element {
  std::string name;
  std::map<std::string, std::string> attributes;
  std::vector<std::unique_ptr<Element>> children;
  std::string text;  // the element's own text, entities resolved, children's text left out

  std::string Attribute(const std::string& key) const;
  // Every element below this one (not itself) named `name`, in document order.
  std::vector<const Element*> Descendants(const std::string& name) const;
  // The first direct child with attribute id = `id`; throws when there is none.
  const Element& ChildWithId(const std::string& id) const;
};

// Throws std::runtime_error naming the offset of the first fault.
std::unique_ptr<Element> Parse(const std::string& document);

}  // namespace minixml
