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

// The hover sign, drawn over the scene while the 3D view shows it. None until the gizmo scene is
// built.
extern Ptr<Node> g_gizmoScene;
// Set by the 3D view while the gizmo scene is shown.
extern bool g_gizmoSceneVisible;
// Set while the 3D view tugs a vertex: the frame hides the gizmo scene and says "tug".
extern bool g_tugActive;

// The size unit of the handles: 6 / the 3D window height of the settings at start-up (0.01 before).
// Also called the handle size (g_handleSize).
extern float g_handleUnit;

// Handle balls (the marker spheres, also named g_redMarker, g_greenMarker, g_blueMarker,
// g_yellowMarker, g_cyanMarker), radius 1.5 units, 8 x 8 facets, coloured per vertex. The red,
// green, blue and yellow balls get device buffers of their own; the cyan one only serves as geometry.
extern Ptr<GeomRender> g_redBall, g_greenBall, g_blueBall, g_yellowBall, g_cyanBall;
// Arrow cones: height 4 units, base radius 1.6 units, 8 segments, axis +y.
extern Ptr<GeomRender> g_xArrowCone, g_yArrowCone, g_zArrowCone;
// The cones turned onto their axes (the arrow or tip transforms).
extern Ptr<Transform> g_xArrowTransform, g_yArrowTransform, g_zArrowTransform;
// The appearance of every ball and cone.
extern Ptr<Appearance> g_gizmoAppearance;

extern Ptr<Shape> g_hoverSignShape;
extern Ptr<IndexedLineSet> g_hoverSignLines;

// The selected triangle's outline: red, green and blue edges.
extern Ptr<Shape> g_triangleOutlineShape;
extern Ptr<IndexedLineSet> g_triangleOutlineLines;
extern Ptr<Coordinate> g_triangleOutlineCoord;
extern Ptr<Color> g_triangleOutlineColor;

// The control-cage display (the holder also named g_cageRoot, the line set g_cageLineSet, its points
// g_cageCoordinate).
extern Ptr<Transform> g_cageHolder;
extern Ptr<Shape> g_cageShape;
extern Ptr<IndexedLineSet> g_cageLines;
extern Ptr<Coordinate> g_cageCoord;
extern Ptr<Color> g_cageColor;

// Line materials: emissive and diffuse in yellow, cyan and green.
extern Ptr<Material> g_yellowLineMaterial, g_cyanLineMaterial, g_greenLineMaterial;

// Line shapes of the tools and aids; the yellow ones share one appearance, the cyan ones another.
// The tool line shape holds the object tool's handle lines and the control-point tool's levers (also
// named g_leverShape), the axis line shape that tool's axis gizmo (also named g_tugAxesShape); the
// lever line shape holds the animation lever's lines, the tug line shape the radial tug's circle.
extern Ptr<Shape> g_selectionOutlineShape;
extern Ptr<Shape> g_toolLineShape;
extern Ptr<Shape> g_axisLineShape;
extern Ptr<Shape> g_leverLineShape;
extern Ptr<Shape> g_tugLineShape;
extern Ptr<Shape> g_drawLineShape;
extern Ptr<Transform> g_drawLineHolder;
extern Ptr<Shape> g_aidLineShape;
// g_aidLineHolder is also spelled g_handleGroup, g_arrowHolder g_curveHandleGroup, g_latheAidHolder
// g_latheHandleGroup and g_cylinderAidHolder g_bendCylGroup.
extern Ptr<Transform> g_arrowHolder, g_aidLineHolder, g_latheAidHolder, g_cylinderAidHolder;
extern Ptr<Shape> g_partClueLineShape;
// The rubber band's line shape and group (also named g_selectionRectShape, g_selectionRectGroup).
extern Ptr<Group> g_selectionOutlineGroup;

// A line from (-0.1, 0, 0) to (0.1, 0, 0) with the blue ball at its start and a red cone at its end.
extern Ptr<Transform> g_directionArrow;

// The ring handles: a yellow centre and four red handles, all sharing the two balls (the holder also
// named g_ringHandleGroup; the centre g_ringCentreHandle; the handles towards -x, +x, -z and +z
// g_ringHandleXNeg, g_ringHandleXPos, g_ringHandleZNeg, g_ringHandleZPos).
extern Ptr<Transform> g_ringHolder, g_ringCentre;
extern Ptr<Transform> g_ringHandle1, g_ringHandle2, g_ringHandle3, g_ringHandle4;

// Half-transparent helper model and its part.
extern Ptr<Quiltex> g_halfTransparentModel;
extern Ptr<Art> g_halfTransparentPart;
// The cylinder preview of the cylinder transfer, with its build (also named g_bendCylModel and
// g_bendCylBuild).
extern Ptr<Quiltex> g_cylinderPreviewModel;
extern Ptr<CylinderBuild> g_cylinderPreviewBuild;
// The part clue's half-transparent highlight model of the selected triangles.
extern Ptr<Quiltex> g_partClueHighlightModel;
// The harmonic patch preview and its holder.
extern Ptr<Quiltex> g_harmonicAidModel;
extern Ptr<Transform> g_harmonicAidTransform;
// The poly-mesh commands' two preview models and their parts.
extern Ptr<Quiltex> g_meshPreviewModelA, g_meshPreviewModelB;
extern Ptr<Art> g_meshPreviewPartA, g_meshPreviewPartB;
// The tube the curve-generator aids show (also named g_aidModel), and its generator chain.
extern Ptr<Quiltex> g_tubeModel;
extern Ptr<Art> g_tubePart;
extern Ptr<Stem> g_tubeStem;
extern Ptr<SurfaceGenerator> g_tubeGenerator;
extern Ptr<CCLathe> g_tubeLathe;
extern Ptr<CCBend> g_tubeBend;
extern Ptr<SurfaceTransform> g_tubeTransformA, g_tubeTransformB;

// The part nudge's build: a Stem over a generator holding one radial tug.
extern Ptr<Stem> g_nudgeStem;
extern Ptr<RadialTug> g_nudgeTug;

// Keeps the line materials and the selection-outline group alive; nothing reads it.
extern M_<Ptr<Node>> g_gizmoKeepAlive;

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
