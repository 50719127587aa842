// The report of a failed build cycle: the model's own message for what it refused, else the thrown
// type's text by the cycle's table, shown in a message box and appended to the debug log.

#include "model/build_cycle_report.h"

#include "core/debug_log.h"
#include "core/node_type_registry.h"
#include "model/quiltex.h"
#include "nodes/proto_declare.h"
#include "platform/message_box.h"

namespace {

const String& typeNameOf(Node* node) {
  static const String unknown("Node");
  const int type = node->typeId();
  if (type < 0 || type >= nodeTypeNames.count) return unknown;
  return nodeTypeNames.data[type];
}

}  // namespace

String buildCycleExceptionText() {
  try {
    throw;
  } catch (Ptr<Node>*) {
    return String("NodePtr");
  } catch (M_<S_Triangle>*) {
    return String("M_Triangle");
  } catch (M_<Ptr<Art>>*) {
    return String("M_SArt");
  } catch (Node* node) {
    return typeNameOf(node);
  } catch (Field* field) {
    field->takeRefusedIndex();  // reported here: a later throw of the field names its own index
    return field->typeName();
  } catch (M_<bool>*) {
    return String("M_Bool");
  } catch (M_<Color3f>*) {
    return String("M_Color3f");
  } catch (M_<float>*) {
    return String("M_Float");
  } catch (M_<Image>*) {
    return String("M_Image");
  } catch (M_<int>*) {
    return String("M_Int");
  } catch (M_<Ptr<Node>>*) {
    return String("M_Node");
  } catch (M_<Rotation>*) {
    return String("M_Rotation");
  } catch (M_<String>*) {
    return String("M_String");
  } catch (M_<double>*) {
    return String("M_Double");
  } catch (M_<Vec2<float>>*) {
    return String("M_Vec2f");
  } catch (M_<Vec3<float>>*) {
    return String("M_Vec3f");
  } catch (M_<Ptr<ProtoDeclare>>*) {
    return String("M_ProtoDeclare");
  } catch (M_<Ptr<ProtoInterface>>*) {
    return String("M_ProtoInterface");
  } catch (int) {
    return String("Exception in non class function");
  } catch (void*) {
    return String("void");
  } catch (...) {
    return String("...");
  }
}

String buildCycleErrorMessage() {
  const String heading("Error in build cycle!\n");
  try {
    throw;
  } catch (const ModelError& error) {
    return heading + error.message;
  } catch (...) {
    return heading + buildCycleExceptionText() + " Exception";
  }
}

void reportBuildCycleException() {
  const String message = buildCycleErrorMessage();
  showMessage(message.text(), messageOk | messageIconExclamation);
  appendDebugLog(message);
}
