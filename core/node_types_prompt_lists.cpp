// Prompt-node lists shared by many fields: the node types a field of that kind may hold.

#include "core/node_type_declaration.h"

// Scene child list: Anchor, Anim, AnimByAnkle, AnimByWrist, Background, Billboard, BooleanFilter,
// CameraSelector, BooleanToggle, BooleanTrigger, BspTree, CCPath, Collision, ColorInterpolator, Composition,
// CoordinateInterpolator, CodeLine, CylinderSensor, DirectionalLight, FloatAccelerator, Fog, Fog2, Function,
// Group, GestureGroup, HAnimHumanoid, Inline, IntegerSequencer, IntegerTrigger, LOD, ModelMorpher, Movie,
// MultiUser, NavigationInfo, NoOutputGroup, NormalInterpolator, NurbsTrack, OrientationInterpolator,
// PlaneSensor, PointLight, PosAccelerator, PositionInterpolator, PovFog, PovLight, ProtoDeclare,
// ProximitySensor, RotAccelerator, RotFilter, RotMult, Quiltex, ScalarInterpolator, Shape, Script, Sound,
// SphereSensor, SpotLight, StaticGroup, Switch, TimeSensor, TimeTrigger, TouchSensor, Transform, Viewpoint,
// VisibilitySensor, WaveToPoly, MidiFormant, WorldInfo, G_S_Bool, G_S_Color, G_S_Float, G_S_Image, G_S_Int32,
// G_NodePtr, G_S_Rotation, G_S_String, G_S_Time, G_S_Vec2f, G_S_Vec3f, G_M_Bool, G_M_Color, G_M_Float,
// G_M_Image, G_M_Int32, G_M_Node, G_M_Rotation, G_M_String, G_M_Time, G_M_Vec2f, G_M_Vec3f.
constinit const int g_sceneChildPromptNodes[g_sceneChildPromptNodesCount] = {
    110, 89,  161, 162, 54,  112, 144, 145, 146, 147, 106, 105, 97,  98,  211, 99,  81,  116,
    43,  152, 108, 109, 79,  32,  34,  139, 107, 148, 149, 121, 102, 86,  165, 31,  33,  100,
    93,  91,  124, 125, 160, 92,  184, 183, 23,  127, 153, 163, 164, 2,   94,  17,  70,  128,
    130, 131, 151, 132, 90,  150, 104, 26,  61,  134, 204, 205, 103, 216, 217, 218, 219, 220,
    221, 222, 223, 224, 225, 226, 227, 228, 229, 230, 231, 232, 233, 234, 235, 236, 237};

// Build list: BendyLathe, BezierLatheBuild, BezierPatch, BoxBuild, BranchJoinNegX, BranchJoinPosX,
// BranchJoinNegY, BranchJoinPosY, BranchJoinNegZ, BranchJoinPosZ, CenterJoint, ColorSweep, ConeBuild,
// CopyPart, CopyToMorph, CylinderBuild, DelPlane, DelPoly, DelSphere, EvolveCoord, ExitBuild, GenPoly,
// GroupBuild, Hair, JoinVertex, NurbsLathe, NurbsLine, NurbsPatch, Place, PlaceTexture, Polymap, PolyToNurbs,
// ProjectOntoTri, RectangleBuild, RelateMorpher, RingBuild, SCGroupBuild, SphereBuild, SplitTri, Stem, Stem2,
// Subdivision, SwapTriDivide, TextureMapper, TorusBuild, TransferBCyl, TransferOwnership, TransferVertex.
constinit const int g_buildPromptNodes[g_buildPromptNodesCount] = {
    191, 174, 181, 172, 71,  72,  73,  74,  75, 76,  57,  11, 170, 60,  154, 169,
    156, 58,  157, 78,  135, 69,  8,   213, 59, 190, 189, 15, 42,  138, 38,  177,
    77,  173, 155, 178, 55,  168, 136, 9,   37, 193, 137, 10, 171, 62,  63,  64};

// Animation list: AnimByAnkle, AnimByWrist, BooleanFilter, CameraSelector, BooleanToggle, BooleanTrigger,
// CCPath, ColorInterpolator, CoordinateInterpolator, CodeLine, CPMorpher, FloatAccelerator, Function, Group,
// IntegerSequencer, IntegerTrigger, NormalInterpolator, NurbsTrack, NikInterpolator, OrientationInterpolator,
// PosAccelerator, PosCompensator, PositionInterpolator, RotAccelerator, RotFilter, RotMult,
// ScalarInterpolator, Sound, TimeTrigger.
constinit const int g_animationPromptNodes[g_animationPromptNodesCount] = {
    161, 162, 144, 145, 146, 147, 105, 98, 99,  81,  212, 152, 79,  32, 148,
    149, 100, 93,  96,  91,  160, 95,  92, 153, 163, 164, 94,  128, 150};

// Generator list: BezierBend, BezierLathe, BezierPatch, BezierScale, BezierCircumScale, BezierShift,
// BezierTape, BezierTwist, CCLathe, CCBend, CCScale, CCTranslate, CCRingScale, ECBend, ECLathe, ECScale,
// ECShift, ECSyncBend, ECTwist, RadialTug, NurbsPatch, SineTug, SurfaceTransform.
constinit const int g_generatorPromptNodes[g_generatorPromptNodesCount] = {
    188, 47, 181, 179, 180, 185, 187, 186, 14, 36, 44, 45, 46, 51, 48, 49, 50, 52, 53, 158, 15, 67, 41};

// Geometry list: Box, Cone, Cylinder, ElevationGrid, Extrusion, NurbsSurface, Sphere, Text, IndexedLineSet,
// IndexedFaceSet, IndexedTriangleSet, PointSet, Polyline2D.
constinit const int g_geometryPromptNodes[g_geometryPromptNodesCount] = {113, 114, 115, 117, 118, 120, 129,
                                                                         133, 20,  29,  166, 126, 167};
