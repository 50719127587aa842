#pragma once

// The editor's gizmo scene: the handle balls, arrow cones, line shapes, holder transforms, small
// helper models and build nodes the editor draws its handles with. They live outside every scene,
// are built once at start-up (buildGizmoScene, then buildNudgeBuild) and are never written to a file;
// the visual aids, the 3D-view tools and the commands only fill their coordinates, move their
// transforms and draw them.

#include "core/array.h"
#include "core/ptr.h"
#include "nodes/mesh.h"

class Appearance;
class Art;
class CCBend;
class CCLathe;
class Color;
class Coordinate;
class CylinderBuild;
class Group;
class IndexedLineSet;
class Material;
class Node;
class Quiltex;
class RadialTug;
class Shape;
class Stem;
class SurfaceGenerator;
class SurfaceTransform;
class Transform;

// A gizmo mesh: a triangle Mesh drawn from its own buffers with its own appearance.
class GeomRender : public Mesh {
 public:
  ~GeomRender() override;
  // Draws the mesh with the appearance, building its buffers first when there are none.
  void render(Matrix world, Vec3<float> scale) override;

  Ptr<Node> appearance;
};

// What the 3D view shows of the gizmo scene (editor state).
struct GizmoViewState {
  // Set by the 3D view while the gizmo scene is shown.
  bool sceneVisible = false;
  // Set while the 3D view tugs a vertex: the frame hides the gizmo scene and says "tug".
  bool tugActive = false;
};
extern GizmoViewState g_gizmoView;
// The design names of its members.
inline auto& g_gizmoSceneVisible = g_gizmoView.sceneVisible;
inline auto& g_tugActive = g_gizmoView.tugActive;

// The gizmo pieces: program wiring that buildGizmoScene (and buildNudgeBuild, the grid and the camera
// body on first use) makes once; editing fills their coordinates and moves their transforms but
// never replaces them, so resetEditorState leaves them alone.
struct GizmoPieces {
  // The hover sign, drawn over the scene while the 3D view shows it. None until the gizmo scene is
  // built.
  Ptr<Node> gizmoScene;
  // The size unit of the handles: 6 / the 3D window height of the settings at start-up (0.01 before).
  // Also called the handle size (g_handleSize).
  float handleUnit = 0.01f;
  // Set by buildGizmoScene; a second call does nothing until releaseGizmoScene clears it.
  bool built = false;

  // Handle balls (the marker spheres, also named g_redMarker, g_greenMarker, g_blueMarker,
  // g_yellowMarker, g_cyanMarker), radius 1.5 units, 8 x 8 facets, coloured per vertex. The red,
  // green, blue and yellow balls get device buffers of their own; the cyan one only serves as geometry.
  Ptr<GeomRender> redBall, greenBall, blueBall, yellowBall, cyanBall;
  // Arrow cones: height 4 units, base radius 1.6 units, 8 segments, axis +y.
  Ptr<GeomRender> xArrowCone, yArrowCone, zArrowCone;
  // The cones turned onto their axes (the arrow or tip transforms).
  Ptr<Transform> xArrowTransform, yArrowTransform, zArrowTransform;
  // The appearance of every ball and cone.
  Ptr<Appearance> gizmoAppearance;

  Ptr<Shape> hoverSignShape;
  Ptr<IndexedLineSet> hoverSignLines;

  // The selected triangle's outline: red, green and blue edges.
  Ptr<Shape> triangleOutlineShape;
  Ptr<IndexedLineSet> triangleOutlineLines;
  Ptr<Coordinate> triangleOutlineCoord;
  Ptr<Color> triangleOutlineColor;

  // The control-cage display (the holder also named g_cageRoot, the line set g_cageLineSet, its points
  // g_cageCoordinate).
  Ptr<Transform> cageHolder;
  Ptr<Shape> cageShape;
  Ptr<IndexedLineSet> cageLines;
  Ptr<Coordinate> cageCoord;
  Ptr<Color> cageColor;

  // Line materials: emissive and diffuse in yellow, cyan and green.
  Ptr<Material> yellowLineMaterial, cyanLineMaterial, greenLineMaterial;

  // Line shapes of the tools and aids; the yellow ones share one appearance, the cyan ones another.
  // The tool line shape holds the object tool's handle lines and the control-point tool's levers (also
  // named g_leverShape), the axis line shape that tool's axis gizmo (also named g_tugAxesShape); the
  // lever line shape holds the animation lever's lines, the tug line shape the radial tug's circle.
  Ptr<Shape> selectionOutlineShape;
  Ptr<Shape> toolLineShape;
  Ptr<Shape> axisLineShape;
  Ptr<Shape> leverLineShape;
  Ptr<Shape> tugLineShape;
  Ptr<Shape> drawLineShape;
  Ptr<Transform> drawLineHolder;
  Ptr<Shape> aidLineShape;
  // The curve aid's own line shape (looks like the aid line shape): a drag step rewrites only the
  // samples that moved, so no other aid may write its points.
  Ptr<Shape> curveAidLineShape;
  // g_aidLineHolder is also spelled g_handleGroup, g_arrowHolder g_curveHandleGroup, g_latheAidHolder
  // g_latheHandleGroup and g_cylinderAidHolder g_bendCylGroup.
  Ptr<Transform> arrowHolder, aidLineHolder, latheAidHolder, cylinderAidHolder;
  Ptr<Shape> partClueLineShape;
  // The rubber band's line shape and group (also named g_selectionRectShape, g_selectionRectGroup).
  Ptr<Group> selectionOutlineGroup;

  // A line from (-0.1, 0, 0) to (0.1, 0, 0) with the blue ball at its start and a red cone at its end.
  Ptr<Transform> directionArrow;

  // The ring handles: a yellow centre and four red handles, all sharing the two balls (the holder also
  // named g_ringHandleGroup; the centre g_ringCentreHandle; the handles towards -x, +x, -z and +z
  // g_ringHandleXNeg, g_ringHandleXPos, g_ringHandleZNeg, g_ringHandleZPos).
  Ptr<Transform> ringHolder, ringCentre;
  Ptr<Transform> ringHandle1, ringHandle2, ringHandle3, ringHandle4;

  // Half-transparent helper model and its part.
  Ptr<Quiltex> halfTransparentModel;
  Ptr<Art> halfTransparentPart;
  // The cylinder preview of the cylinder transfer, with its build (also named g_bendCylModel and
  // g_bendCylBuild).
  Ptr<Quiltex> cylinderPreviewModel;
  Ptr<CylinderBuild> cylinderPreviewBuild;
  // The part clue's half-transparent highlight model of the selected triangles.
  Ptr<Quiltex> partClueHighlightModel;
  // The harmonic patch preview and its holder.
  Ptr<Quiltex> harmonicAidModel;
  Ptr<Transform> harmonicAidTransform;
  // The poly-mesh commands' two preview models and their parts.
  Ptr<Quiltex> meshPreviewModelA, meshPreviewModelB;
  Ptr<Art> meshPreviewPartA, meshPreviewPartB;
  // The tube the curve-generator aids show (also named g_aidModel), and its generator chain.
  Ptr<Quiltex> tubeModel;
  Ptr<Art> tubePart;
  Ptr<Stem> tubeStem;
  Ptr<SurfaceGenerator> tubeGenerator;
  Ptr<CCLathe> tubeLathe;
  Ptr<CCBend> tubeBend;
  Ptr<SurfaceTransform> tubeTransformA, tubeTransformB;

  // The part nudge's build: a Stem over a generator holding one radial tug.
  Ptr<Stem> nudgeStem;
  Ptr<RadialTug> nudgeTug;

  // Keeps the line materials and the selection-outline group alive; nothing reads it.
  M_<Ptr<Node>> gizmoKeepAlive;

  // The reference grid's line shape, line set, points and colours (buildGridLines).
  Ptr<Shape> gridLines;
  Ptr<IndexedLineSet> gridLineSet;
  Ptr<Coordinate> gridCoord;
  Ptr<Color> gridColor;
  // The camera body drawn at every Viewpoint in animation and select-object modes, and picked there;
  // none until first drawn or asked for (also called viewpointModel).
  Ptr<Quiltex> cameraModel;
  // The model whose colour-coded painting is never applied (the editor's gizmo scene model).
  Quiltex* gizmoModel = nullptr;
};
extern GizmoPieces g_gizmo;
// The design names of its members.
inline auto& g_gizmoScene = g_gizmo.gizmoScene;
inline auto& g_handleUnit = g_gizmo.handleUnit;
inline auto& g_redBall = g_gizmo.redBall;
inline auto& g_greenBall = g_gizmo.greenBall;
inline auto& g_blueBall = g_gizmo.blueBall;
inline auto& g_yellowBall = g_gizmo.yellowBall;
inline auto& g_cyanBall = g_gizmo.cyanBall;
inline auto& g_xArrowCone = g_gizmo.xArrowCone;
inline auto& g_yArrowCone = g_gizmo.yArrowCone;
inline auto& g_zArrowCone = g_gizmo.zArrowCone;
inline auto& g_xArrowTransform = g_gizmo.xArrowTransform;
inline auto& g_yArrowTransform = g_gizmo.yArrowTransform;
inline auto& g_zArrowTransform = g_gizmo.zArrowTransform;
inline auto& g_gizmoAppearance = g_gizmo.gizmoAppearance;
inline auto& g_hoverSignShape = g_gizmo.hoverSignShape;
inline auto& g_hoverSignLines = g_gizmo.hoverSignLines;
inline auto& g_triangleOutlineShape = g_gizmo.triangleOutlineShape;
inline auto& g_triangleOutlineLines = g_gizmo.triangleOutlineLines;
inline auto& g_triangleOutlineCoord = g_gizmo.triangleOutlineCoord;
inline auto& g_triangleOutlineColor = g_gizmo.triangleOutlineColor;
inline auto& g_cageHolder = g_gizmo.cageHolder;
inline auto& g_cageShape = g_gizmo.cageShape;
inline auto& g_cageLines = g_gizmo.cageLines;
inline auto& g_cageCoord = g_gizmo.cageCoord;
inline auto& g_cageColor = g_gizmo.cageColor;
inline auto& g_yellowLineMaterial = g_gizmo.yellowLineMaterial;
inline auto& g_cyanLineMaterial = g_gizmo.cyanLineMaterial;
inline auto& g_greenLineMaterial = g_gizmo.greenLineMaterial;
inline auto& g_selectionOutlineShape = g_gizmo.selectionOutlineShape;
inline auto& g_toolLineShape = g_gizmo.toolLineShape;
inline auto& g_axisLineShape = g_gizmo.axisLineShape;
inline auto& g_drawLineShape = g_gizmo.drawLineShape;
inline auto& g_drawLineHolder = g_gizmo.drawLineHolder;
inline auto& g_aidLineShape = g_gizmo.aidLineShape;
inline auto& g_curveAidLineShape = g_gizmo.curveAidLineShape;
inline auto& g_arrowHolder = g_gizmo.arrowHolder;
inline auto& g_aidLineHolder = g_gizmo.aidLineHolder;
inline auto& g_latheAidHolder = g_gizmo.latheAidHolder;
inline auto& g_cylinderAidHolder = g_gizmo.cylinderAidHolder;
inline auto& g_partClueLineShape = g_gizmo.partClueLineShape;
inline auto& g_selectionOutlineGroup = g_gizmo.selectionOutlineGroup;
inline auto& g_directionArrow = g_gizmo.directionArrow;
inline auto& g_ringHolder = g_gizmo.ringHolder;
inline auto& g_ringCentre = g_gizmo.ringCentre;
inline auto& g_ringHandle1 = g_gizmo.ringHandle1;
inline auto& g_ringHandle4 = g_gizmo.ringHandle4;
inline auto& g_halfTransparentModel = g_gizmo.halfTransparentModel;
inline auto& g_halfTransparentPart = g_gizmo.halfTransparentPart;
inline auto& g_cylinderPreviewModel = g_gizmo.cylinderPreviewModel;
inline auto& g_cylinderPreviewBuild = g_gizmo.cylinderPreviewBuild;
inline auto& g_harmonicAidModel = g_gizmo.harmonicAidModel;
inline auto& g_harmonicAidTransform = g_gizmo.harmonicAidTransform;
inline auto& g_meshPreviewModelA = g_gizmo.meshPreviewModelA;
inline auto& g_meshPreviewModelB = g_gizmo.meshPreviewModelB;
inline auto& g_tubeModel = g_gizmo.tubeModel;
inline auto& g_tubePart = g_gizmo.tubePart;
inline auto& g_tubeStem = g_gizmo.tubeStem;
inline auto& g_tubeGenerator = g_gizmo.tubeGenerator;
inline auto& g_tubeLathe = g_gizmo.tubeLathe;
inline auto& g_tubeBend = g_gizmo.tubeBend;
inline auto& g_tubeTransformA = g_gizmo.tubeTransformA;
inline auto& g_tubeTransformB = g_gizmo.tubeTransformB;
inline auto& g_nudgeStem = g_gizmo.nudgeStem;
inline auto& g_nudgeTug = g_gizmo.nudgeTug;
inline auto& g_gridLines = g_gizmo.gridLines;
inline auto& g_gridLineSet = g_gizmo.gridLineSet;
inline auto& g_gridCoord = g_gizmo.gridCoord;
inline auto& g_gridColor = g_gizmo.gridColor;
inline auto& g_cameraModel = g_gizmo.cameraModel;
// Older spellings of its members.
inline auto& g_leverLineShape = g_gizmo.leverLineShape;
inline auto& g_tugLineShape = g_gizmo.tugLineShape;
inline auto& g_ringHandle2 = g_gizmo.ringHandle2;
inline auto& g_ringHandle3 = g_gizmo.ringHandle3;
inline auto& g_partClueHighlightModel = g_gizmo.partClueHighlightModel;
inline auto& g_meshPreviewPartA = g_gizmo.meshPreviewPartA;
inline auto& g_meshPreviewPartB = g_gizmo.meshPreviewPartB;
inline auto& g_gizmoKeepAlive = g_gizmo.gizmoKeepAlive;
inline auto& g_gizmoModel = g_gizmo.gizmoModel;

// Sets the handle unit from the 3D window height (6 / height; a height of 0 or less keeps it).
void setHandleUnitFromWindowHeight(float height);
// Builds every piece above except the nudge build. Runs once at start-up; a second call does nothing.
void buildGizmoScene();
// Builds g_nudgeStem and g_nudgeTug; once.
void buildNudgeBuild();
// Releases every piece, the last built first.
void releaseGizmoScene();

// Builds the render buffers of the red, green, blue and yellow balls, the three cones and the
// triangle outline, and drops those of the other gizmo shapes, after the device was made.
void recreateGizmoBuffers();
