#include "bind/documents/epub_package.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <functional>
#include <memory>

namespace quire {

namespace {

struct DocFree {
  void operator()(xmlDoc* d) const { xmlFreeDoc(d); }
};
using XmlDoc = std::unique_ptr<xmlDoc, DocFree>;

// Without the network, external entities or a word to standard error: the files of a
// book say nothing to anyone but quire.
// An NCX is read as far as it is well formed; the container and the package must be XML.
XmlDoc parsed(std::string_view xml, bool mended = false) {
  if (xml.size() > static_cast<size_t>(INT32_MAX)) return nullptr;
  return XmlDoc(xmlReadMemory(xml.data(), static_cast<int>(xml.size()), nullptr, nullptr,
                              XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_NOCDATA |
                                  (mended ? XML_PARSE_RECOVER : 0)));
}

std::string_view name_of(const xmlNode* n) { return reinterpret_cast<const char*>(n->name); }

bool is(const xmlNode* n, std::string_view name) { return n && n->type == XML_ELEMENT_NODE && name_of(n) == name; }

// The attribute of that local name, whatever its namespace.
std::string attribute(const xmlNode* n, std::string_view name) {
  for (const xmlAttr* a = n->properties; a; a = a->next)
    if (reinterpret_cast<const char*>(a->name) == name && a->children && a->children->content)
      return reinterpret_cast<const char*>(a->children->content);
  return {};
}

std::string text_of(const xmlNode* n) {
  xmlChar* content = xmlNodeGetContent(n);
  std::string out;
  for (const char* c = content ? reinterpret_cast<const char*>(content) : ""; *c; ++c) {
    const bool blank = *c == ' ' || *c == '\t' || *c == '\n' || *c == '\r';
    if (!blank) out.push_back(*c);
    else if (!out.empty() && out.back() != ' ') out.push_back(' ');
  }
  xmlFree(content);
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

std::vector<const xmlNode*> children(const xmlNode* n) {
  std::vector<const xmlNode*> out;
  for (const xmlNode* c = n ? n->children : nullptr; c; c = c->next)
    if (c->type == XML_ELEMENT_NODE) out.push_back(c);
  return out;
}

// The first element of that name at or below `n`, in document order; the tree is no
// deeper than the parser allows, so recursion is bounded.
const xmlNode* find(const xmlNode* n, const std::function<bool(const xmlNode*)>& wanted) {
  if (!n) return nullptr;
  if (n->type == XML_ELEMENT_NODE && wanted(n)) return n;
  for (const xmlNode* c : children(n))
    if (const xmlNode* found = find(c, wanted)) return found;
  return nullptr;
}

const xmlNode* find(const xmlNode* n, std::string_view name) {
  return find(n, [&](const xmlNode* at) { return name_of(at) == name; });
}

std::string percent_decoded(std::string_view s) {
  std::string out;
  auto hex = [](char c) { return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1; };
  for (size_t k = 0; k < s.size(); ++k) {
    if (s[k] == '%' && k + 2 < s.size() && hex(s[k + 1]) >= 0 && hex(s[k + 2]) >= 0) {
      out.push_back(static_cast<char>(hex(s[k + 1]) * 16 + hex(s[k + 2])));
      k += 2;
    } else {
      out.push_back(s[k]);
    }
  }
  return out;
}

}  // namespace

std::string archive_path(const std::string& base, std::string_view href, std::string* fragment) {
  const size_t hash = href.find('#');
  if (fragment) *fragment = hash == std::string_view::npos ? std::string() : percent_decoded(href.substr(hash + 1));
  std::string relative = percent_decoded(href.substr(0, hash));
  if (relative.empty()) return base;
  std::vector<std::string> parts;
  const size_t slash = base.rfind('/');
  std::string joined = relative.starts_with('/') ? relative.substr(1)
                       : slash == std::string::npos ? relative
                                                    : base.substr(0, slash + 1) + relative;
  for (size_t start = 0; start <= joined.size();) {
    size_t end = std::min(joined.find('/', start), joined.size());
    std::string part = joined.substr(start, end - start);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    start = end + 1;
  }
  std::string out;
  for (const std::string& p : parts) out += (out.empty() ? "" : "/") + p;
  return out;
}

std::optional<std::string> package_path(std::string_view container, std::string& error) {
  XmlDoc doc = parsed(container);
  if (!doc) {
    error = "META-INF/container.xml is not XML";
    return std::nullopt;
  }
  const xmlNode* root = xmlDocGetRootElement(doc.get());
  const xmlNode* rootfile = find(root, [](const xmlNode* n) {
    return name_of(n) == "rootfile" && !attribute(n, "full-path").empty() &&
           (attribute(n, "media-type").empty() || attribute(n, "media-type") == "application/oebps-package+xml");
  });
  if (!rootfile) {
    error = "META-INF/container.xml names no package document";
    return std::nullopt;
  }
  return archive_path("", attribute(rootfile, "full-path"));
}

std::optional<EpubPackage> read_package(std::string_view xml, const std::string& path, std::string& error) {
  XmlDoc doc = parsed(xml);
  const xmlNode* root = doc ? xmlDocGetRootElement(doc.get()) : nullptr;
  if (!is(root, "package")) {
    error = "the package document " + path + " is not one";
    return std::nullopt;
  }
  EpubPackage package;
  if (const xmlNode* metadata = find(root, "metadata")) {
    if (const xmlNode* title = find(metadata, "title")) package.title = text_of(title);
    if (const xmlNode* creator = find(metadata, "creator")) package.author = text_of(creator);
  }
  struct Item {
    std::string id, path, media_type, properties;
  };
  std::vector<Item> items;
  for (const xmlNode* item : children(find(root, "manifest")))
    if (is(item, "item"))
      items.push_back({attribute(item, "id"), archive_path(path, attribute(item, "href")),
                       attribute(item, "media-type"), attribute(item, "properties")});
  auto item_of = [&](const std::string& id) -> const Item* {
    for (const Item& item : items)
      if (item.id == id) return &item;
    return nullptr;
  };
  for (const Item& item : items) {
    const std::string& p = item.properties;
    if (!package.nav && (" " + p + " ").find(" nav ") != std::string::npos) package.nav = item.path;
  }
  const xmlNode* spine = find(root, "spine");
  if (spine) {
    if (const Item* ncx = item_of(attribute(spine, "toc"))) package.ncx = ncx->path;
    for (const xmlNode* ref : children(spine))
      if (const Item* item = is(ref, "itemref") ? item_of(attribute(ref, "idref")) : nullptr)
        if (item->media_type.empty() || item->media_type.find("html") != std::string::npos)
          package.spine.push_back(item->path);
  }
  if (!package.ncx)
    for (const Item& item : items)
      if (item.media_type == "application/x-dtbncx+xml") package.ncx = item.path;
  if (package.spine.empty()) {
    error = "the package document " + path + " lists no document to read (its spine is empty)";
    return std::nullopt;
  }
  return package;
}

namespace {

void nav_points(const xmlNode* parent, const std::string& path, int depth, std::vector<TocEntry>& out) {
  for (const xmlNode* point : children(parent)) {
    if (!is(point, "navPoint")) continue;
    const xmlNode* label = find(point, "navLabel");
    const xmlNode* content = nullptr;
    for (const xmlNode* c : children(point))
      if (is(c, "content")) content = c;
    TocEntry entry{label ? text_of(label) : std::string(), {}, {}, depth};
    if (content) entry.path = archive_path(path, attribute(content, "src"), &entry.fragment);
    if (!entry.label.empty() && content) out.push_back(std::move(entry));
    nav_points(point, path, depth + 1, out);
  }
}

}  // namespace

std::vector<TocEntry> toc_of_ncx(std::string_view xml, const std::string& path) {
  XmlDoc doc = parsed(xml, true);
  if (!doc) return {};
  std::vector<TocEntry> out;
  nav_points(find(xmlDocGetRootElement(doc.get()), "navMap"), path, 1, out);
  return out;
}

bool encrypts_text(std::string_view encryption) {
  XmlDoc doc = parsed(encryption);
  if (!doc) return true;  // unread, it may lock anything
  const xmlNode* text = find(xmlDocGetRootElement(doc.get()), [](const xmlNode* n) {
    if (name_of(n) != "EncryptionMethod") return false;
    const std::string algorithm = attribute(n, "Algorithm");
    return algorithm != "http://www.idpf.org/2008/embedding" && algorithm != "http://ns.adobe.com/pdf/enc#RC";
  });
  return text != nullptr;
}

}  // namespace quire
