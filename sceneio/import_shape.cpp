// Importing the first shape of a scene text into a part, and the first NurbsSurface into a patch.

#include "sceneio/import_shape.h"

#include "core/scene.h"
#include "model/art.h"
#include "model/color_effect.h"
#include "model/effect.h"
#include "model/quiltex.h"
#include "nodes/appearance.h"
#include "nodes/mesh.h"
#include "nodes/primitives.h"
#include "nodes/shape.h"
#include "nurbs/nurbs_patch.h"
#include "platform/message_box.h"
#include "sceneio/load_scene.h"
#include "sceneio/mesh_conversion.h"

namespace {

// Calls visit on each direct child in list order until visit returns true. A null node, or one
// that is not a Progenitor, has no children to offer, so the searches can call this on any node.
template <class Visit>
void forEachChild(Node* node, Visit visit) {
  auto* group = dynamic_cast<Progenitor*>(node);
  if (!group) return;
  M_<Ptr<Node>>& children = group->childrenField->value;
  for (int i = 0; i < children.count; ++i)
    if (visit(children.data[i].get())) return;
}

// Reads the type id without a null test, so geometry must be set. The cast in importShapeIntoPart
// ensures that.
bool isPrimitive(Node* geometry) {
  const int type = geometry->typeId();
  return type == Box::classTypeId || type == Cone::classTypeId || type == Cylinder::classTypeId ||
         type == Sphere::classTypeId;
}

// Null at each gap: no appearance, a node of another type, no material, or a material that is not
// a Material. Callers need only the one test.
Material* materialOf(Node* appearance) {
  auto* look = dynamic_cast<Appearance*>(appearance);
  return look ? dynamic_cast<Material*>(look->material.value.get()) : nullptr;
}

// The first node of the text's scene that search finds, or null; a text that does not read shows
// why and answers null too.
template <class Found>
Found* findInText(const String& text, const String& fileName, Ptr<Scene>& scene,
                  void (*search)(Node*, Found*&)) {
  try {
    scene = parseSceneText(text, String());
  } catch (const SceneLoadError& error) {
    showImportFailure(fileName, error.message);
    return nullptr;
  }
  Found* found = nullptr;
  search(scene.get(), found);
  return found;
}

// Copies of the fields copyNet overwrites, and of designPoint, which copyNet leaves alone but the
// steps after it may change. Being held by value, they do not follow later changes to the patch.
struct SavedNet {
  M_<Vec3<float>> point, designPoint;
  M_<float> weight, uKnot, vKnot;
  Vec2<float> dim, order;

  explicit SavedNet(NurbsPatch& patch)
      : point(patch.point.value),
        designPoint(patch.designPoint.value),
        weight(patch.weight.value),
        uKnot(patch.uKnot.value),
        vKnot(patch.vKnot.value),
        dim(patch.dim.value),
        order(patch.order.value) {}

  void restore(NurbsPatch& patch) const {
    patch.point.value = point;
    patch.designPoint.value = designPoint;
    patch.weight.value = weight;
    patch.uKnot.value = uKnot;
    patch.vKnot.value = vKnot;
    patch.dim.value = dim;
    patch.order.value = order;
  }
};

// Why the surface's net cannot replace the patch's, or null when it can: its points must fill its
// grid and have one weight each (or none: weight 1), and a patch whose points are shared with a
// model keeps their number, so that every point keeps its shared point.
const char* misfit(const NurbsSurface& surface, const NurbsPatch& patch) {
  const int points = surface.controlPoint.value.count, weights = surface.weight.value.count;
  // The dimensions are float fields, so the count is compared as a float. A 4 by 3 grid needs
  // exactly 12 points; 11 or 13 are refused.
  if (float(points) != surface.uDimension.value * surface.vDimension.value)
    return "its NurbsSurface's control points do not fill its dimensions";
  if (weights != 0 && weights != points) return "its NurbsSurface does not give one weight per control point";
  // An empty cpIndex means no shared points, and then any number that fills the grid will do. With
  // 16 entries only a surface of 16 points is accepted.
  if (patch.cpIndex.value.count > 0 && points != patch.cpIndex.value.count)
    return "its NurbsSurface has another number of control points than the patch";
  return nullptr;
}

// Relies on misfit having returned null: the weight list is then either empty or as long as the
// points. Knots and orders are copied unchecked; if they make a later step throw,
// importNurbsSurfaceIntoPatch puts the saved net back.
void copyNet(const NurbsSurface& surface, NurbsPatch& patch) {
  patch.point.value = surface.controlPoint.value;
  patch.weight.value = surface.weight.value;
  // 12 points without weights get 12 weights of 1, so the patch has one for each point.
  if (patch.weight.value.count == 0)
    for (int i = 0; i < patch.point.value.count; ++i) patch.weight.value.append(1.0f);
  patch.uKnot.value = surface.uKnot.value;
  patch.vKnot.value = surface.vKnot.value;
  patch.dim.value = {surface.uDimension.value, surface.vDimension.value};
  patch.order.value = {surface.uOrder.value, surface.vOrder.value};
}

}  // namespace

// The reason is a clause that continues the sentence, hence wordings such as "it holds no
// NurbsSurface", without a capital or a full stop.
void showImportFailure(const String& fileName, const String& reason) {
  String text = String("Could not import ") + fileName + ": " + reason;
  showMessage(text.text(), messageOk | messageIconExclamation);
}

// The found pointer doubles as the stop signal: once set, each pending call returns at once and
// the visitor ends its loop over the siblings. It must be null on entry, or nothing is searched.
void findFirstShapeWithGeometry(Node* node, Shape*& found) {
  if (found || !node) return;
  auto* shape = dynamic_cast<Shape*>(node);
  if (shape && shape->geometry.value) {
    found = shape;
    return;
  }
  forEachChild(node, [&](Node* child) {
    findFirstShapeWithGeometry(child, found);
    return found != nullptr;
  });
}

void findFirstNurbsSurface(Node* node, NurbsSurface*& found) {
  if (found || !node) return;
  if (auto* shape = dynamic_cast<Shape*>(node)) {
    // A Shape with other geometry leaves found null and the search goes on, so a box ahead of the
    // surface in the file does not hide it.
    found = dynamic_cast<NurbsSurface*>(shape->geometry.value.get());
    if (found) return;
  }
  forEachChild(node, [&](Node* child) {
    findFirstNurbsSurface(child, found);
    return found != nullptr;
  });
}

void importShapeIntoPart(Shape& shape, Art& part) {
  auto* geometry = dynamic_cast<Geometry*>(shape.geometry.value.get());
  if (!geometry) return;
  Node* appearance = shape.appearance.value.get();
  Ptr<Mesh> mesh = new Mesh();
  M_<int> scratch;
  // The conversion fills a separate mesh, so an error thrown here or by the check below comes
  // before the part is touched.
  geometry->convertToMesh(*mesh, appearance, scratch);
  if (isPrimitive(geometry) && !mesh->coordIndex.value.count)
    throw MeshConversionError{"its primitive gives no triangles (its sizes or flags leave nothing to import)"};
  Material* material = materialOf(appearance);
  // Colours that came with the geometry win over the material. Without a Material the mesh stays
  // uncoloured.
  if (isColorEffect(part.effectiveEffect) && !mesh->color.value.count && material) {
    // Vertices are numbered with the coordinates first and the copies listed in rc after them, so
    // both need a colour: 4 coordinates and 2 copies make 6 entries.
    mesh->color.value.resize(mesh->coord.value.count + mesh->rc.value.count);
    for (int k = 0; k < mesh->color.value.count; ++k)
      mesh->color.value.data[k] = material->diffuseColor.value;
  }
  // The old geometry goes only now that the new mesh is complete, and it must go before the load.
  part.clearGeometry();
  loadMeshIntoPart(part, *mesh);
  if (part.model) part.model->rebuildVertexUserLists();
}

bool importShapeFileIntoPart(Art& part, const String& text, const String& fileName) {
  Ptr<Scene> scene;
  Shape* shape = findInText(text, fileName, scene, &findFirstShapeWithGeometry);
  // No message here, since findInText has already shown the reason.
  if (!scene) return false;
  if (!shape) {
    showImportFailure(fileName, "it holds no shape with geometry");
    return false;
  }
  try {
    importShapeIntoPart(*shape, part);
  } catch (const MeshConversionError& error) {
    showImportFailure(fileName, error.message);
    return false;
  } catch (const ModelError& error) {
    showImportFailure(fileName, error.message);
    return false;
  }
  return true;
}

bool importNurbsSurfaceIntoPatch(NurbsPatch& patch, const String& text, const String& fileName) {
  Ptr<Scene> scene;
  NurbsSurface* surface = findInText(text, fileName, scene, &findFirstNurbsSurface);
  if (!scene) return false;
  if (!surface) {
    showImportFailure(fileName, "it holds no NurbsSurface");
    return false;
  }
  // Tested before anything is saved or copied, so a refused surface leaves the patch alone without
  // a restore.
  if (const char* reason = misfit(*surface, patch)) {
    showImportFailure(fileName, reason);
    return false;
  }
  const SavedNet saved(patch);
  try {
    copyNet(*surface, patch);
    // The copied points are still multiplied by their weights, so this has to follow copyNet,
    // which supplies both, and precede regenerate.
    patch.unweightPoints();
    patch.regenerate();
  } catch (...) {
    // Whatever was thrown, the net goes back before the message is shown. The copy into the model
    // comes after this block, so a failure skips it.
    saved.restore(patch);
    showImportFailure(fileName, "its NurbsSurface does not fit the patch");
    return false;
  }
  // The weights too: the next build cycle loads both from the model.
  if (patch.model) patch.copyPointsAndWeightsToModel();
  return true;
}
