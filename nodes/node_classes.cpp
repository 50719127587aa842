/*
 * Tells the node factory which C++ class stands behind each node type, so that code which makes
 * nodes need not name the classes itself. One function does it all: it first supplies the maker
 * for types without a class, then goes through the classes block by block, roughly one block for
 * each header included above. No call uses the result of another, and the function keeps no state
 * of its own. A new node class needs both its header among the includes and a line in the
 * function.
 */
#include "nodes/node_classes.h"

#include "core/node_factory.h"
#include "nodes/appearance.h"
#include "nodes/color_nodes.h"
#include "nodes/cp_morpher.h"
#include "nodes/creation_tools.h"
#include "nodes/deformers.h"
#include "nodes/environment.h"
#include "nodes/event_utilities.h"
#include "nodes/export_options.h"
#include "nodes/function.h"
#include "nodes/generic_node.h"
#include "nodes/global_variables.h"
#include "nodes/geometry_data.h"
#include "nodes/grid.h"
#include "nodes/grouping.h"
#include "nodes/hanim.h"
#include "nodes/indexed_geometry.h"
#include "nodes/interpolators.h"
#include "nodes/lights_fog.h"
#include "nodes/linking.h"
#include "nodes/media.h"
#include "nodes/mesh.h"
#include "nodes/multi_user.h"
#include "nodes/option_tools.h"
#include "nodes/colour_code_list.h"
#include "nodes/paint_tools.h"
#include "nodes/polymap.h"
#include "nodes/primitives.h"
#include "nodes/proto_declare.h"
#include "nodes/proto_nodes.h"
#include "nodes/script_node.h"
#include "nodes/sensors.h"
#include "nodes/settings.h"
#include "nodes/shape.h"
#include "nodes/stretch_curve.h"
#include "nodes/timeline_filter.h"
#include "nodes/viewpoint.h"

void registerNodesNodeClasses() {
  // The fallback receives the type's id because one C++ class serves many types, and the node must
  // remember which one it stands for. The lambda captures nothing and returns a bare new pointer,
  // so ownership passes to whoever asked for the node.
  registerGenericNodeMaker([](int typeId) -> Node* { return new GenericNode(typeId); });

  registerNodeClass<Appearance>();
  registerNodeClass<Material>();
  registerNodeClass<ImageTexture>();
  registerNodeClass<TextureTransform>();

  registerNodeClass<ColorMapper>();

  registerNodeClass<CPMorpher>();

  // DirectionalLight is registered here with Background and NavigationInfo; the other two VRML
  // lights, PointLight and SpotLight, come further down with the fogs.
  registerNodeClass<DirectionalLight>();
  registerNodeClass<Background>();
  registerNodeClass<NavigationInfo>();

  // Small nodes that convert or count events. BooleanFilter, of the same kind, is registered with
  // the sensors below.
  registerNodeClass<BooleanToggle>();
  registerNodeClass<BooleanTrigger>();
  registerNodeClass<IntegerSequencer>();
  registerNodeClass<IntegerTrigger>();
  registerNodeClass<TimeTrigger>();
  registerNodeClass<StaticGroup>();
  registerNodeClass<Polyline2D>();
  registerNodeClass<Grid>();
  registerNodeClass<Mobility>();

  // The POV light and fog stand with the export options, apart from the VRML lights and fogs.
  registerNodeClass<ExportMovie>();
  registerNodeClass<ExportVrmlX3d>();
  registerNodeClass<PovLight>();
  registerNodeClass<PovFog>();

  registerNodeClass<Function>();
  // The global variable classes are registered by a function of their own, so a class added to
  // that group belongs there and not in this list.
  registerGlobalVariableClasses();

  // In VRML these four hold the data that geometry nodes such as IndexedFaceSet refer to through
  // their coord, normal, color and texCoord fields; they draw nothing by themselves.
  registerNodeClass<Coordinate>();
  registerNodeClass<Normal>();
  registerNodeClass<Color>();
  registerNodeClass<TextureCoordinate>();

  registerNodeClass<Transform>();
  registerNodeClass<Group>();
  registerNodeClass<GestureGroup>();
  registerNodeClass<NoOutputGroup>();

  // The five node types of the H-Anim standard, which build one figure together: joints, segments,
  // sites and displacers under a humanoid.
  registerNodeClass<HAnimHumanoid>();
  registerNodeClass<HAnimJoint>();
  registerNodeClass<HAnimSegment>();
  registerNodeClass<HAnimSite>();
  registerNodeClass<HAnimDisplacer>();

  registerNodeClass<IndexedFaceSet>();
  registerNodeClass<IndexedTriangleSet>();
  registerNodeClass<IndexedLineSet>();

  registerNodeClass<ScalarInterpolator>();
  registerNodeClass<ColorInterpolator>();
  registerNodeClass<NormalInterpolator>();
  registerNodeClass<CoordinateInterpolator>();

  registerNodeClass<PointLight>();
  registerNodeClass<SpotLight>();
  registerNodeClass<Fog>();
  registerNodeClass<Fog2>();
  registerNodeClass<WorldInfo>();

  registerNodeClass<Anchor>();
  registerNodeClass<Billboard>();
  registerNodeClass<Collision>();
  registerNodeClass<LOD>();
  registerNodeClass<Switch>();
  registerNodeClass<Inline>();
  registerNodeClass<BspTree>();

  registerNodeClass<AudioClip>();
  registerNodeClass<Sound>();
  registerNodeClass<MovieTexture>();
  registerNodeClass<PixelTexture>();

  registerNodeClass<Mesh>();

  registerNodeClass<MultiUser>();

  // From here to FloorHeight come the editor's own tools and option nodes, which are not part of
  // VRML or X3D. They are registered like scene nodes because the reader also makes option nodes
  // by name.
  registerNodeClass<Palette>();
  registerNodeClass<CommonSpec>();
  registerNodeClass<Brush>();
  registerNodeClass<Fill>();
  registerNodeClass<ColorPicker>();
  registerNodeClass<RadicalPatch>();
  registerNodeClass<Radial_Tug>();
  registerNodeClass<AddLathe>();
  registerNodeClass<AddNurbsLine>();
  registerNodeClass<AddBone>();
  registerNodeClass<ConvertToPatch>();
  registerNodeClass<Extrude>();
  registerNodeClass<ReduceCapturedPoses>();
  registerNodeClass<TransformObj>();
  registerNodeClass<TransformCP>();
  registerNodeClass<AnimLever>();
  // The setup file keeps these two between runs, so they have to be known by name even if no scene
  // contains them.
  registerNodeClass<PasteOptions>();
  registerNodeClass<DeleteOptions>();
  registerNodeClass<TimelineFilter>();
  registerNodeClass<FloorHeight>();

  registerNodeClass<Polymap>();

  // Box, Cone, Cylinder and Sphere are registered by the renderer, which draws them
  // (registerRenderNodeClasses).
  registerNodeClass<ElevationGrid>();
  registerNodeClass<NurbsSurface>();
  registerNodeClass<PointSet>();
  registerNodeClass<Text>();
  registerNodeClass<Extrusion>();
  registerNodeClass<FontStyle>();

  // A PROTO takes two classes: ProtoDeclare for the declaration, which the program also lists in
  // g_protoDeclares, and ProtoBody beside it.
  registerNodeClass<ProtoDeclare>();

  registerNodeClass<ProtoBody>();

  registerNodeClass<Script>();

  registerNodeClass<TouchSensor>();
  registerNodeClass<TimeSensor>();
  registerNodeClass<CylinderSensor>();
  registerNodeClass<PlaneSensor>();
  registerNodeClass<ProximitySensor>();
  registerNodeClass<SphereSensor>();
  registerNodeClass<VisibilitySensor>();
  registerNodeClass<BooleanFilter>();

  registerNodeClass<Settings>();

  registerNodeClass<Shape>();

  registerNodeClass<StretchCurve>();

  registerNodeClass<Viewpoint>();
}
