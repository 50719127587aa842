/*
 * Builds the nodes the editor shows as handles and aids: balls, arrows, rings, outlines, line
 * shapes and preview models. buildGizmoScene makes them once, in an order where later steps hang
 * up pieces made by earlier ones. Many pieces are shared, so one ball or line shape can sit under
 * several holders and a change to it shows under all of them. recreateGizmoBuffers renews device
 * buffers while the nodes stay. releaseGizmoScene gives up the references and clears the built
 * flag, after which the scene can be built again.
 */
#include "render/gizmo_scene.h"

#include "builds/cylinder_cone_builds.h"
#include "core/editor_state.h"
#include "core/scene.h"
#include "effects/tugs.h"
#include "model/art.h"
#include "model/color_effect.h"
#include "model/quiltex.h"
#include "model/stem.h"
#include "nodes/appearance.h"
#include "nodes/deformers.h"
#include "nodes/geometry_data.h"
#include "nodes/grouping.h"
#include "nodes/indexed_geometry.h"
#include "nodes/primitives.h"
#include "nodes/render_buffers.h"
#include "nodes/shape.h"
#include "nurbs/nurbs_patch.h"
#include "render/geometry_drawing.h"
#include "render/grid_lines.h"
#include "render/primitive_tessellation.h"

GizmoPieces g_gizmo;
GizmoViewState g_gizmoView;
EDITOR_STATE(g_gizmoView)

GeomRender::~GeomRender() = default;

// Builds the buffers at the first draw with the mesh's own appearance, and again whenever they
// have been freed. Later changes to the mesh data are not noticed here.
void GeomRender::render(Matrix world, Vec3<float> scale) {
  if (!renderBuffers) fillRenderBuffers(renderBuffers, appearance.get());
  drawMesh(*this, appearance.get(), renderBuffers, scale, world);
}

namespace {

constexpr float kPi = 3.14159265f;

constexpr Color3f kRed{1, 0, 0}, kGreen{0, 1, 0}, kBlue{0, 0, 1}, kYellow{1, 1, 0}, kCyan{0, 1, 1}, kWhite{1, 1, 1};

// Puts a new object into the slot, replacing what it held, and returns a plain pointer for setting
// it up. The slot keeps the ownership.
template <class T>
T* made(Ptr<T>& slot) {
  slot = new T;
  return slot.get();
}

// Wraps a plain pointer for a node field. The same node is wrapped many times over in this code,
// which relies on the reference count being kept in the node and not in the Ptr.
Ptr<Node> node(Node* n) {
  return Ptr<Node>(n);
}

void appendChild(Transform& parent, Node* child) {
  parent.children.append(node(child));
}

// Each call makes a new Appearance, owned by nobody until the caller puts it into a field. A null
// material leaves the field unset.
Appearance* appearanceWith(Node* material) {
  auto* look = new Appearance;
  if (material) look->material.set(node(material));
  return look;
}

// A line set with a new Coordinate, and a new Color when asked, as the geometry of the shape.
IndexedLineSet& giveLineSet(Shape& shape, bool withColor) {
  auto* lines = new IndexedLineSet;
  lines->coord.set(node(new Coordinate));
  if (withColor) lines->color.set(node(new Color));
  shape.geometry.set(node(lines));
  return *lines;
}

void makeBalls() {
  struct Ball {
    Ptr<GeomRender>* slot;
    Color3f color;
  };
  const Ball balls[] = {{&g_redBall, kRed}, {&g_greenBall, kGreen}, {&g_blueBall, kBlue}, {&g_yellowBall, kYellow},
                        {&g_cyanBall, kCyan}};
  for (const Ball& ball : balls) {
    GeomRender* mesh = made(*ball.slot);
    // Sizes are fixed at build time from g_handleUnit: in a window 600 high the unit is 0.01 and
    // this value 0.015. A later change of the unit does not resize balls that are already built.
    tessellateSphere(1.5f * g_handleUnit, 8, 8, *mesh, *new ColorEffect);
    // Overwrites the colours the mesh has after tessellation; the loop adds none, so the list
    // keeps its length.
    for (Color3f& c : mesh->color.value) c = ball.color;
  }
}

void makeArrowCones() {
  for (Ptr<GeomRender>* slot : {&g_xArrowCone, &g_yArrowCone, &g_zArrowCone})
    tessellateCone(5 * g_handleUnit * 0.8f, 2 * g_handleUnit * 0.8f, true, true, 8, *made(*slot), *new ColorEffect);
}

// Gives the balls and arrow cones one common appearance, so a change to its material affects them
// all. It reads every ball and cone slot and must follow the two steps that fill them.
void shareGizmoAppearance() {
  made(g_gizmoAppearance)->material.set(node(new Material));
  for (GeomRender* mesh : {g_redBall.get(), g_greenBall.get(), g_blueBall.get(), g_yellowBall.get(), g_cyanBall.get(),
                           g_xArrowCone.get(), g_yArrowCone.get(), g_zArrowCone.get()})
    mesh->appearance = g_gizmoAppearance.get();
}

void makeArrowTransforms() {
  appendChild(*made(g_xArrowTransform), g_xArrowCone.get());
  appendChild(*made(g_yArrowTransform), g_yArrowCone.get());
  appendChild(*made(g_zArrowTransform), g_zArrowCone.get());
  // A quarter turn back about z takes the +y direction to +x, and a quarter turn about x takes it
  // to +z. The y arrow needs no turn.
  g_xArrowTransform->rotation.set(Rotation{0, 0, 1, -kPi / 2});
  g_zArrowTransform->rotation.set(Rotation{1, 0, 0, kPi / 2});
}

// A model of one new part and a new ColorEffect; transparency, when given, is stored directly.
Quiltex& modelWithPart(Ptr<Quiltex>& slot, Art* part, float transparency = 0) {
  Quiltex* model = made(slot);
  auto* effect = new ColorEffect;
  effect->transparency.value = transparency;
  model->effect.set(node(effect));
  model->skeleton.append(node(part));
  // Runs last, when the model has its effect and its part.
  model->rebuildParts();
  return *model;
}

void makeCylinderPreview() {
  // The part has no slot of its own: the model's skeleton and the build both refer to it and keep
  // it alive.
  Art* part = new Part;
  Quiltex& model = modelWithPart(g_cylinderPreviewModel, part, 0.5f);
  made(g_cylinderPreviewBuild)->part.set(node(part));
  model.build.append(node(g_cylinderPreviewBuild.get()));
}

void makePartClueHighlight() {
  modelWithPart(g_partClueHighlightModel, new ImmediatePart, 0.5f);
}

void makeHarmonicAid() {
  Art* part = new Part;
  Quiltex& model = modelWithPart(g_harmonicAidModel, part);
  Ptr<Stem> stem = new Stem;
  // The stem works on the model's part but is not in the model's build list itself: the patch
  // holds the stem and the model holds the patch. That keeps both alive when the local pointers go
  // out of scope.
  stem->part.set(M_<Ptr<Node>>{node(part)});
  stem->xCentred.set(false);
  stem->xDistance.set(M_<float>{1});
  stem->sync.set(false);
  stem->staves.set(M_<int>{64});
  stem->uWrap.set(false);
  stem->add.set(false);
  stem->store.value = true;
  Ptr<NurbsPatch> patch = new NurbsPatch;
  patch->uJoinEnds.set(false);
  patch->stem.append(node(stem.get()));
  model.build.append(node(patch.get()));
}

void makeTriangleOutline() {
  IndexedLineSet* lines = made(g_triangleOutlineLines);
  lines->coord.set(node(made(g_triangleOutlineCoord)));
  lines->color.set(node(made(g_triangleOutlineColor)));
  Shape* shape = made(g_triangleOutlineShape);
  shape->appearance.set(node(appearanceWith(new Material)));
  shape->geometry.set(node(lines));
  g_triangleOutlineCoord->point.setLength(6);
  // Each corner is stored twice so that every edge has two points of its own and a single colour:
  // the edge from (-1, 0, 0) to (0, 1, 0) is red at both ends. With three shared points the
  // colours would blend along the edges.
  g_triangleOutlineCoord->point.set(M_<Vec3<float>>{{-1, 0, 0}, {0, 1, 0}, {0, 1, 0}, {1, 0, 0}, {1, 0, 0}, {-1, 0, 0}});
  g_triangleOutlineColor->color.set(M_<Color3f>{kRed, kRed, kGreen, kGreen, kBlue, kBlue});
  // An index of -1 ends a line; the last line ends with the list and needs none.
  lines->coordIndex.set(M_<int>{0, 1, -1, 2, 3, -1, 4, 5});
  lines->drawOnTop = 1;
}

void makeHoverSign() {
  // The diagonal values are the straight ones divided by the square root of 2, as their directions
  // are (1, 1) and not of unit length: 0.037 / 1.41421 is about 0.02616. All eight strokes thus
  // start and end at the same distances from the centre.
  constexpr float kInner = 0.01f, kOuter = 0.037f, kDiagonalInner = 0.0070711f, kDiagonalOuter = 0.0261630f;
  const float axes[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
  const float diagonals[4][2] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
  M_<Vec3<float>> points;
  M_<Color3f> colors;
  M_<int> indices;
  for (const auto& a : axes) {
    points.append({a[0] * kInner, a[1] * kInner, 0}).append({a[0] * kOuter, a[1] * kOuter, 0});
    colors.append(kRed).append(kRed);
  }
  for (const auto& d : diagonals) {
    points.append({d[0] * kDiagonalInner, d[1] * kDiagonalInner, 0})
        .append({d[0] * kDiagonalOuter, d[1] * kDiagonalOuter, 0});
    colors.append(kWhite).append(kWhite);
  }
  // Points lie in pairs, inner then outer, so the 16 points give eight separate strokes: 0, 1, -1,
  // then 2, 3, -1 and so on. Red strokes come first, then white, in step with the colour list.
  for (int i = 0; i < 16; i += 2) indices.append(i).append(i + 1).append(-1);
  IndexedLineSet* lines = made(g_hoverSignLines);
  auto* coord = new Coordinate;
  coord->point.set(points);
  auto* color = new Color;
  color->color.set(colors);
  lines->coord.set(node(coord));
  lines->color.set(node(color));
  lines->coordIndex.set(indices);
  Shape* shape = made(g_hoverSignShape);
  shape->appearance.set(node(appearanceWith(new Material)));
  shape->geometry.set(node(lines));
  auto* scene = new Transform;
  g_gizmoScene = scene;
  appendChild(*scene, shape);
  lines->drawOnTop = 1;
}

void makeCage() {
  // The lines start without points or indices. Coordinates and colours get slots of their own, so
  // they can be filled without searching the shape.
  IndexedLineSet* lines = made(g_cageLines);
  lines->coord.set(node(made(g_cageCoord)));
  lines->color.set(node(made(g_cageColor)));
  Shape* shape = made(g_cageShape);
  shape->appearance.set(node(new Appearance));
  shape->geometry.set(node(lines));
  appendChild(*made(g_cageHolder), shape);
}

void makeHalfTransparentModel() {
  g_halfTransparentPart = new Part;
  Quiltex& model = modelWithPart(g_halfTransparentModel, g_halfTransparentPart.get(), 0.5f);
  model.ignoreWireFrame.value = true;
}

void makeMeshPreviews() {
  // Each pair names the slots of one preview, so the loop fills both previews the same way. The
  // part is made first because modelWithPart puts it into the skeleton.
  for (auto [model, part] : {std::pair{&g_meshPreviewModelA, &g_meshPreviewPartA},
                             std::pair{&g_meshPreviewModelB, &g_meshPreviewPartB}}) {
    *part = new ImmediatePart;
    (*part)->mirror.set(false);
    Quiltex& preview = modelWithPart(*model, part->get());
    preview.rebuildVertexUserLists();
  }
}

void makeTube() {
  g_tubePart = new Part;
  Quiltex& model = modelWithPart(g_tubeModel, g_tubePart.get());
  Stem* stem = made(g_tubeStem);
  stem->sync.set(true);
  SurfaceGenerator* generator = made(g_tubeGenerator);
  made(g_tubeLathe);
  made(g_tubeTransformA);
  made(g_tubeBend)->location.set(Vec3<float>{0, -0.0000001f, 0});
  made(g_tubeTransformB);
  model.build.append(node(stem));
  stem->part.set(M_<Ptr<Node>>{node(g_tubePart.get())});
  // The order of the list matters: the lathe comes first, then the first transform, the bend and
  // the second transform. Each step also has its own slot, so it can be adjusted later without
  // taking the list apart.
  for (Node* step : {static_cast<Node*>(g_tubeLathe.get()), static_cast<Node*>(g_tubeTransformA.get()),
                     static_cast<Node*>(g_tubeBend.get()), static_cast<Node*>(g_tubeTransformB.get())})
    generator->generator.append(node(step));
  stem->surface.set(node(generator));
  stem->staves.set(M_<int>{6});
  stem->bands.set(M_<int>{16});
  g_tubeLathe->curve.set(M_<float>{-0.00001f, 0.00001f});
  g_tubeLathe->distance.set(M_<float>{1});
  g_tubeLathe->baseRad.value = 0.025f;
  // modelWithPart already called this, but before the stem was in the build list, so it is
  // repeated now that the tube is complete.
  model.rebuildParts();
}

void makeLineShapes() {
  // These six shapes have no colour list, while the three in the next loop get one for colours
  // along the line. No points are set in either case.
  for (Ptr<Shape>* slot : {&g_selectionOutlineShape, &g_toolLineShape, &g_partClueLineShape, &g_aidLineShape,
                           &g_curveAidLineShape, &g_leverLineShape})
    giveLineSet(*made(*slot), false);
  for (Ptr<Shape>* slot : {&g_axisLineShape, &g_drawLineShape, &g_tugLineShape}) giveLineSet(*made(*slot), true);
  // The cast relies on giveLineSet having just stored an IndexedLineSet in this shape.
  static_cast<IndexedLineSet*>(g_selectionOutlineShape->geometry.value.get())->drawOnTop = 1;
  made(g_selectionOutlineGroup);
}

void makeRingHolders() {
  for (Ptr<Transform>* slot : {&g_latheAidHolder, &g_ringHolder, &g_ringCentre, &g_ringHandle1, &g_ringHandle2,
                               &g_ringHandle3, &g_ringHandle4, &g_drawLineHolder, &g_arrowHolder, &g_aidLineHolder,
                               &g_cylinderAidHolder, &g_harmonicAidTransform})
    made(*slot);
  // The holders must all exist before anything is hung into them, so the loop above comes first.
  appendChild(*g_ringHolder, g_ringCentre.get());
  for (Transform* handle : {g_ringHandle1.get(), g_ringHandle2.get(), g_ringHandle3.get(), g_ringHandle4.get()})
    appendChild(*g_ringHolder, handle);
  appendChild(*g_ringCentre, g_yellowBall.get());
  // One red ball serves all four ring handles: it is drawn once under each, at that handle's own
  // transform, and has only one set of buffers.
  for (Transform* handle : {g_ringHandle1.get(), g_ringHandle2.get(), g_ringHandle3.get(), g_ringHandle4.get()})
    appendChild(*handle, g_redBall.get());
  appendChild(*g_harmonicAidTransform, g_harmonicAidModel.get());
  appendChild(*g_harmonicAidTransform, g_aidLineHolder.get());
}

void makeLineLooks() {
  const std::pair<Ptr<Material>*, Color3f> materials[] = {
      {&g_yellowLineMaterial, kYellow}, {&g_greenLineMaterial, kGreen}, {&g_cyanLineMaterial, kCyan}};
  for (const auto& [slot, color] : materials) {
    Material* material = made(*slot);
    // The emissive part shows the colour even where no light reaches the line.
    material->emissiveColor.set(color);
    material->diffuseColor.set(color);
  }
  // One Appearance is shared by every shape in the list below, so replacing its material would
  // recolour them all; the cyan one works the same way.
  Ptr<Node> yellow = node(appearanceWith(g_yellowLineMaterial.get()));
  for (Shape* shape : {g_selectionOutlineShape.get(), g_toolLineShape.get(), g_axisLineShape.get(),
                       g_drawLineShape.get(), g_leverLineShape.get(), g_tugLineShape.get()})
    shape->appearance.set(yellow);
  Ptr<Node> cyan = node(appearanceWith(g_cyanLineMaterial.get()));
  for (Shape* shape : {g_aidLineShape.get(), g_curveAidLineShape.get(), g_partClueLineShape.get()})
    shape->appearance.set(cyan);
}

void placeLineShapes() {
  appendChild(*g_drawLineHolder, g_drawLineShape.get());
  // The same aid line shape goes under four holders. Its points exist once, so setting them for
  // one holder changes what the other three show.
  for (Transform* holder : {g_arrowHolder.get(), g_aidLineHolder.get(), g_latheAidHolder.get(),
                            g_cylinderAidHolder.get()})
    appendChild(*holder, g_aidLineShape.get());
  appendChild(*g_cylinderAidHolder, g_cylinderPreviewModel.get());
}

// Returns a Transform that nobody owns yet; the caller must hang it into a parent.
Transform* translated(const Vec3<float>& at, Node* child) {
  auto* place = new Transform;
  place->translation.set(at);
  appendChild(*place, child);
  return place;
}

void makeDirectionArrow() {
  auto* line = new Shape;
  line->appearance.set(node(new Appearance));
  IndexedLineSet& lines = giveLineSet(*line, false);
  static_cast<Coordinate*>(lines.coord.value.get())->point.set(M_<Vec3<float>>{{-0.1f, 0, 0}, {0.1f, 0, 0}});
  lines.coordIndex.set(M_<int>{0, 1, -1});

  auto* cone = new Cone;
  cone->height.set(5 * g_handleUnit);
  cone->bottomRadius.set(3 * g_handleUnit);
  auto* red = new Material;
  red->diffuseColor.set(kRed);
  auto* tip = new Shape;
  tip->appearance.set(node(appearanceWith(red)));
  tip->geometry.set(node(cone));
  // The cone sits at the positive end of the line, which runs from -0.1 to 0.1, and is turned
  // toward +x like the x arrow. The blue ball marks the other end.
  Transform* tipPlace = translated({0.1f, 0, 0}, tip);
  tipPlace->rotation.set(Rotation{0, 0, 1, -kPi / 2});

  Transform* arrow = made(g_directionArrow);
  appendChild(*arrow, line);
  appendChild(*arrow, translated({-0.1f, 0, 0}, g_blueBall.get()));
  appendChild(*arrow, tipPlace);
  // The arrow holder already carries the aid line shape, so it now has both. It must have been
  // made by makeRingHolders before this step.
  appendChild(*g_arrowHolder, arrow);
}

}  // namespace

void setHandleUnitFromWindowHeight(float height) {
  // A handle unit stands for a share of the window height: 600 gives 0.01 and 1200 gives 0.005, so
  // handles keep about the same size in pixels. A height of zero or less, as a minimised window
  // may report, leaves the old unit in place. Call it before buildGizmoScene, which fixes sizes
  // from the unit.
  if (height > 0) g_handleUnit = 6.0f / height;
}

void buildGizmoScene() {
  // A second call does nothing until releaseGizmoScene has cleared the flag.
  if (g_gizmo.built) return;
  g_gizmo.built = true;
  makeBalls();
  makeArrowCones();
  shareGizmoAppearance();
  makeArrowTransforms();
  makeCylinderPreview();
  makePartClueHighlight();
  makeHarmonicAid();
  makeTriangleOutline();
  makeHoverSign();
  makeCage();
  buildGridLines();
  makeHalfTransparentModel();
  makeMeshPreviews();
  makeTube();
  makeLineShapes();
  // From here on the steps depend on one another: the ring holders need the balls and the harmonic
  // aid model, the looks need the line shapes, and the last two steps need the holders.
  makeRingHolders();
  makeLineLooks();
  placeLineShapes();
  makeDirectionArrow();
  // These nodes get a further reference besides their slot, which releaseGizmoScene drops before
  // it empties the slots.
  for (Node* kept : {static_cast<Node*>(g_yellowLineMaterial.get()), static_cast<Node*>(g_greenLineMaterial.get()),
                     static_cast<Node*>(g_cyanLineMaterial.get()), static_cast<Node*>(g_selectionOutlineGroup.get())})
    g_gizmoKeepAlive.append(node(kept));
}

void buildNudgeBuild() {
  // Has its own guard, apart from g_gizmo.built: the stem's slot is empty before the first call
  // and again after releaseGizmoScene.
  if (g_nudgeStem) return;
  Stem* stem = made(g_nudgeStem);
  stem->sync.set(true);
  stem->part.setLength(1);
  auto* generator = new SurfaceGenerator;
  stem->surface.set(node(generator));
  RadialTug* tug = made(g_nudgeTug);
  tug->radius.set(M_<float>{0});
  // The lists are sized to one entry so that a value can be written in place; only the radius is
  // given one here.
  tug->location.setLength(1);
  tug->displacement.setLength(1);
  tug->slope.setLength(1);
  tug->name = "immediate";
  generator->generator.append(node(tug));
}

namespace {

// Every gizmo piece that holds device buffers of its own or in its subtree.
template <class Visit>
void forEachGizmoRoot(Visit visit) {
  // The slots have different types, so the casts bring them to one list of Node pointers. Empty
  // slots are skipped, which lets the walk run before the scene is built.
  for (Node* root : {g_gizmoScene.get(), static_cast<Node*>(g_triangleOutlineShape.get()),
                     static_cast<Node*>(g_cageHolder.get()), static_cast<Node*>(g_selectionOutlineShape.get()),
                     static_cast<Node*>(g_toolLineShape.get()), static_cast<Node*>(g_axisLineShape.get()),
                     static_cast<Node*>(g_leverLineShape.get()), static_cast<Node*>(g_tugLineShape.get()),
                     static_cast<Node*>(g_drawLineHolder.get()), static_cast<Node*>(g_arrowHolder.get()),
                     static_cast<Node*>(g_aidLineHolder.get()), static_cast<Node*>(g_latheAidHolder.get()),
                     static_cast<Node*>(g_cylinderAidHolder.get()), static_cast<Node*>(g_partClueLineShape.get()),
                     static_cast<Node*>(g_ringHolder.get()), static_cast<Node*>(g_harmonicAidTransform.get())})
    if (root) visit(root);
}

// Frees a node's own resources first, then goes down through its children. A piece under several
// holders is reached once for each of them, so freeing must cope with buffers that are already
// gone.
void dropTreeResources(Node* node) {
  if (!node) return;
  dropDeviceResources(node);
  if (auto* mesh = dynamic_cast<Mesh*>(node)) freeRenderBuffers(mesh->renderBuffers);
  auto* group = dynamic_cast<AGroup*>(node);
  if (!group || !group->childrenField) return;
  for (const Ptr<Node>& child : group->childrenField->value) dropTreeResources(child.get());
}

}  // namespace

void recreateGizmoBuffers() {
  // Must come before the refilling below: the red and yellow balls hang under the ring holder, so
  // a later walk would throw away their new buffers.
  forEachGizmoRoot(dropTreeResources);
  // The cyan ball is only emptied; GeomRender::render fills it again when it is next drawn.
  for (GeomRender* mesh : {g_cyanBall.get()})
    if (mesh) freeRenderBuffers(mesh->renderBuffers);
  // These meshes are refilled at once and not at their next draw, with the same appearance that
  // render would use.
  for (GeomRender* mesh : {g_redBall.get(), g_greenBall.get(), g_blueBall.get(), g_yellowBall.get(), g_xArrowCone.get(),
                           g_yArrowCone.get(), g_zArrowCone.get()}) {
    if (!mesh) continue;
    freeRenderBuffers(mesh->renderBuffers);
    mesh->fillRenderBuffers(mesh->renderBuffers, mesh->appearance.get());
  }
  if (g_triangleOutlineLines && g_triangleOutlineShape)
    rebuildLineSetBuffer(*g_triangleOutlineLines, g_triangleOutlineShape->renderBuffers);
}

// Empties the slots one by one. A node that is still held by a parent lives on until that parent
// is gone too, so shared balls and shapes go with their last holder.
void releaseGizmoScene() {
  g_nudgeTug.release();
  g_nudgeStem.release();
  g_gizmoKeepAlive.releaseStorage();
  for (Ptr<Transform>* slot : {&g_directionArrow, &g_harmonicAidTransform, &g_cylinderAidHolder, &g_aidLineHolder,
                               &g_arrowHolder, &g_drawLineHolder, &g_ringHandle4, &g_ringHandle3, &g_ringHandle2,
                               &g_ringHandle1, &g_ringCentre, &g_ringHolder, &g_latheAidHolder, &g_cageHolder,
                               &g_zArrowTransform, &g_yArrowTransform, &g_xArrowTransform})
    slot->release();
  g_selectionOutlineGroup.release();
  for (Ptr<Shape>* slot : {&g_drawLineShape, &g_axisLineShape, &g_tugLineShape, &g_leverLineShape, &g_aidLineShape,
                           &g_curveAidLineShape, &g_partClueLineShape, &g_toolLineShape, &g_selectionOutlineShape, &g_cageShape,
                           &g_hoverSignShape, &g_triangleOutlineShape})
    slot->release();
  for (Ptr<Material>* slot : {&g_cyanLineMaterial, &g_greenLineMaterial, &g_yellowLineMaterial}) slot->release();
  g_tubeTransformB.release();
  g_tubeBend.release();
  g_tubeTransformA.release();
  g_tubeLathe.release();
  g_tubeGenerator.release();
  g_tubeStem.release();
  g_tubePart.release();
  g_cylinderPreviewBuild.release();
  g_halfTransparentPart.release();
  g_meshPreviewPartB.release();
  g_meshPreviewPartA.release();
  for (Ptr<Quiltex>* slot : {&g_tubeModel, &g_meshPreviewModelB, &g_meshPreviewModelA, &g_halfTransparentModel,
                             &g_harmonicAidModel, &g_partClueHighlightModel, &g_cylinderPreviewModel})
    slot->release();
  g_cageLines.release();
  g_cageCoord.release();
  g_cageColor.release();
  g_hoverSignLines.release();
  g_triangleOutlineLines.release();
  g_triangleOutlineCoord.release();
  g_triangleOutlineColor.release();
  g_gizmoScene.release();
  g_gizmoAppearance.release();
  for (Ptr<GeomRender>* slot : {&g_zArrowCone, &g_yArrowCone, &g_xArrowCone, &g_cyanBall, &g_yellowBall, &g_blueBall,
                                &g_greenBall, &g_redBall})
    slot->release();
  // Lets the next buildGizmoScene build everything anew instead of returning early with empty
  // slots.
  g_gizmo.built = false;
}
