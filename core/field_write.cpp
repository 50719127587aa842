// Writing field values as scene text and as C++ expressions.
//
// The value texts themselves are those of core/value_text.h and
// core/value_cpp.h; this file adds what depends on the field: node values,
// the comparison with the declared default, and the refusals of image fields.

#include <cmath>
#include <type_traits>

#include "core/editor_hooks.h"
#include "core/field.h"
#include "core/multi_user_joined.h"
#include "core/node.h"
#include "core/node_type_ids.h"
#include "core/node_values.h"
#include "core/value_cpp.h"
#include "core/value_text.h"

namespace {

template <class T, class K>
[[noreturn]] void refuse(const FD<T, K>& field) {
  throw const_cast<FD<T, K>*>(&field);
}

template <class T, class K>
constexpr bool isSingle = std::is_same_v<K, Single>;

void appendNodeText(String& out, Node* node) {
  if (!node) {
    out += "NULL";
    return;
  }
  node->writeVrml(out, 0);
}

// The reference as a field of the same class; another class is never equal.
template <class T, class K>
const FD<T, K>* sameClass(const Field& reference) {
  return dynamic_cast<const FD<T, K>*>(&reference);
}

// Whether the scene-text writer must write the value: single values when they
// differ (a float by more than 1e-7), lists whenever either list holds
// elements (MFFloat only when an element or the count differs).
template <class T, class K>
bool differsForSceneText(const FD<T, K>& field, const Field& reference) {
  const FD<T, K>* other = sameClass<T, K>(reference);
  if constexpr (isSingle<T, K>) {
    if (!other) return true;
    if constexpr (std::is_same_v<T, float>) return std::fabs(field.value - other->value) > 1e-7f;
    return !(field.value == other->value);
  } else if constexpr (std::is_same_v<T, Image>) {
    return field.value.count > 0 || !other || other->value.count > 0;
  } else {
    return !other || field.value != other->value;
  }
}

// In an export a model may be written as several standard nodes, so a list of
// one model keeps its brackets (XML elements need none).
bool isLoneExportedModel(const M_<Ptr<Node>>& list) {
  return g_exportingVrmlX3d && !g_x3dXmlOutput && list.count == 1 && list.data[0] &&
         list.data[0]->typeId() == int(NodeTypeId::Quiltex);
}

}  // namespace

void writeNodeList(String& out, const M_<Ptr<Node>>& list) {
  if (isLoneExportedModel(list)) {
    out.appendChar('[');
    appendNodeText(out, list.data[0]);
    out.appendChar(']');
    return;
  }
  if (list.count == 1) {
    appendNodeText(out, list.data[0]);
    return;
  }
  out.append(g_listOpen);
  for (const Ptr<Node>& node : list) {
    out.appendChar('\n');
    appendNodeText(out, node);
  }
  if (list.count > 0) out.appendChar('\n');
  out.append(g_listClose);
}

bool avatarMayBeExported(const Node* avatar) {
  return !g_multiUserJoined || avatarNetSavePermitted(avatar);
}

template <class T, class K>
void FieldWriter<T, K>::writeValue(const FD<T, K>& field, String& out) {
  if constexpr (std::is_same_v<T, Image>) {
    if constexpr (isSingle<T, K>) {
      refuse(field);
    } else {
      throw const_cast<M_<Image>*>(&field.value);
    }
  } else if constexpr (std::is_same_v<T, Ptr<Node>>) {
    if constexpr (isSingle<T, K>) {
      appendNodeText(out, field.value);
    } else {
      writeNodeList(out, field.value);
    }
  } else if constexpr (isSingle<T, K>) {
    appendValueText(out, field.value);
  } else {
    appendSceneText(out, field.value);
  }
}

template <class T, class K>
void FieldWriter<T, K>::writeValueIfDifferent(const FD<T, K>& field, String& out, const Field& reference,
                                              int passThrough) {
  if constexpr (std::is_same_v<T, Image>) {
    if constexpr (isSingle<T, K>) {
      refuse(field);
    } else if (field.value.count > 0) {
      refuse(field);
    }
  } else if constexpr (std::is_same_v<T, Ptr<Node>> && isSingle<T, K>) {
    // A PROTO instance shares its type's default node until it is given another one.
    if (field.value && differsForSceneText(field, reference)) field.value->writeVrml(out, passThrough);
  } else if constexpr (std::is_same_v<T, String> && isSingle<T, K>) {
    if (!differsForSceneText(field, reference)) return;
    out.append(g_stringQuote);
    appendStringBody(out, field.value);
    out.append(g_stringQuote);
  } else {
    if (differsForSceneText(field, reference)) writeValue(field, out);
  }
}

template <class T, class K>
void FieldWriter<T, K>::writeCppValue(const FD<T, K>& field, String& out) {
  if constexpr (std::is_same_v<T, Image>) {
    if constexpr (isSingle<T, K>) throw UnsupportedOperation{};
  } else if constexpr (std::is_same_v<T, Ptr<Node>>) {
    if constexpr (isSingle<T, K>) {
      appendCppNodeExpression(out, field.value);
    } else {
      out += "M_Node()";
    }
  } else {
    appendCppValue(out, field.value);
  }
}

template <class T, class K>
void FieldWriter<T, K>::writeCppAssignIfDifferent(const FD<T, K>& field, String& out, const String& target,
                                                  const Field& reference, int passThrough) {
  if constexpr (std::is_same_v<T, Image>) {
    refuse(field);
  } else {
    const FD<T, K>* other = sameClass<T, K>(reference);
    if (other && !(field.value != other->value)) return;
    if constexpr (std::is_same_v<T, Ptr<Node>>) {
      if constexpr (isSingle<T, K>) {
        appendCppNodeAssignment(out, target, field.value, passThrough);
      } else {
        appendCppNodeListAssignment(out, target, field.value, passThrough);
      }
      return;
    }
    out.append(target);
    out.appendChar('=');
    // These list classes are built once more around their own value.
    const char* wrapper = cppListWrapper(fieldTypeCode<T, K>());
    if (wrapper) {
      out += wrapper;
      out.appendChar('(');
    }
    writeCppValue(field, out);
    if (wrapper) out.appendChar(')');
  }
}

#define QUILTEX_DEFINE_WRITERS_OF(T)      \
  template struct FieldWriter<T, Single>; \
  template struct FieldWriter<T, Multiple>;
FOR_EACH_FIELD_VALUE_TYPE(QUILTEX_DEFINE_WRITERS_OF)
#undef QUILTEX_DEFINE_WRITERS_OF
