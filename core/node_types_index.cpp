// The built-in node types by type id: the position in this table is the type id.

#include "core/node_type_declaration.h"

// Builds a constant lookup table that turns a numeric type id into the address of that type's
// NodeTypeDeclaration. It has two parallel lists: external declarations that make the objects'
// names known, then an array that takes the address of each one. The objects are defined elsewhere
// and nothing in them is read or copied here, so the table holds bare pointers and owns nothing.
// Only the array order sets the ids, but the declarations follow the same order, which lets the
// two lists be compared side by side. A new type needs a line in both lists, plus room in the
// array for one more element.
extern const NodeTypeDeclaration g_nodeType_Mesh;
// The extern keyword matters on these lines. A const object at namespace scope has internal
// linkage by default, and without an initializer the line would be read as a definition rather
// than a reference. For the same reason, the source that defines the object has to give it
// external linkage, either by writing extern there or by seeing an extern declaration first. If a
// name here has no matching external definition, the compiler accepts it and the link fails,
// because the table uses the address.
extern const NodeTypeDeclaration g_nodeType_Scene;
extern const NodeTypeDeclaration g_nodeType_Quiltex;
extern const NodeTypeDeclaration g_nodeType_ColorEffect;
extern const NodeTypeDeclaration g_nodeType_TextureEffect;
extern const NodeTypeDeclaration g_nodeType_MonoColorEffect;
extern const NodeTypeDeclaration g_nodeType_Part;
extern const NodeTypeDeclaration g_nodeType_ImmediatePart;
extern const NodeTypeDeclaration g_nodeType_GroupBuild;
// Stem is id 9 and Stem2 is id 37, so the numbered name does not sit next to the plain one.
// Related names are often far apart in this list, and an id cannot be worked out from a
// neighbour's name.
extern const NodeTypeDeclaration g_nodeType_Stem;
extern const NodeTypeDeclaration g_nodeType_TextureMapper;
extern const NodeTypeDeclaration g_nodeType_ColorSweep;
extern const NodeTypeDeclaration g_nodeType_ColorMapper;
extern const NodeTypeDeclaration g_nodeType_SurfaceGenerator;
// Names starting with CC do not form one block. CCLathe is 14, CCBend is 36, CCScale, CCTranslate
// and CCRingScale are 44 to 46, and CCPath is 105. A test for this family has to name the ids one
// by one, since a range from 14 to 105 would also take in entries such as Shape at 17 and Script
// at 70.
extern const NodeTypeDeclaration g_nodeType_CCLathe;
extern const NodeTypeDeclaration g_nodeType_NurbsPatch;
extern const NodeTypeDeclaration g_nodeType_ColorPatch;
extern const NodeTypeDeclaration g_nodeType_Shape;
extern const NodeTypeDeclaration g_nodeType_Appearance;
extern const NodeTypeDeclaration g_nodeType_Material;
extern const NodeTypeDeclaration g_nodeType_IndexedLineSet;
extern const NodeTypeDeclaration g_nodeType_Coordinate;
extern const NodeTypeDeclaration g_nodeType_Color;
// ProtoDeclare, ProtoInterface and ProtoBody take the consecutive ids 23, 24 and 25, but
// ProtoInstance comes much later, at 85. A check for ids from 23 to 25 therefore misses it.
extern const NodeTypeDeclaration g_nodeType_ProtoDeclare;
extern const NodeTypeDeclaration g_nodeType_ProtoInterface;
extern const NodeTypeDeclaration g_nodeType_ProtoBody;
extern const NodeTypeDeclaration g_nodeType_Transform;
// NullNode is an ordinary entry at id 27, and its slot holds the address of a real object. It is
// neither a null pointer nor id 0. Id 0 belongs to Mesh, so zero is a valid type id and cannot
// double as a marker for no type.
extern const NodeTypeDeclaration g_nodeType_NullNode;
extern const NodeTypeDeclaration g_nodeType_AvatarSocket;
extern const NodeTypeDeclaration g_nodeType_IndexedFaceSet;
extern const NodeTypeDeclaration g_nodeType_ImageTexture;
extern const NodeTypeDeclaration g_nodeType_NavigationInfo;
extern const NodeTypeDeclaration g_nodeType_Group;
extern const NodeTypeDeclaration g_nodeType_NoOutputGroup;
extern const NodeTypeDeclaration g_nodeType_GestureGroup;
extern const NodeTypeDeclaration g_nodeType_Mobility;
extern const NodeTypeDeclaration g_nodeType_CCBend;
extern const NodeTypeDeclaration g_nodeType_Stem2;
extern const NodeTypeDeclaration g_nodeType_Polymap;
// The plain BranchJoin is id 39, while its six variants with an axis in the name start at 71.
// Neither can be reached from the other by a small fixed step.
extern const NodeTypeDeclaration g_nodeType_BranchJoin;
extern const NodeTypeDeclaration g_nodeType_Generator;
extern const NodeTypeDeclaration g_nodeType_SurfaceTransform;
extern const NodeTypeDeclaration g_nodeType_Place;
extern const NodeTypeDeclaration g_nodeType_DirectionalLight;
extern const NodeTypeDeclaration g_nodeType_CCScale;
extern const NodeTypeDeclaration g_nodeType_CCTranslate;
extern const NodeTypeDeclaration g_nodeType_CCRingScale;
extern const NodeTypeDeclaration g_nodeType_BezierLathe;
// The six names starting with EC are contiguous, from ECLathe at 48 to ECTwist at 53. Background
// follows at 54, so an EC type added at the end of this run would push Background and everything
// after it up by one. Appending the new type at the end of the whole list keeps the existing ids
// but breaks the run.
extern const NodeTypeDeclaration g_nodeType_ECLathe;
extern const NodeTypeDeclaration g_nodeType_ECScale;
extern const NodeTypeDeclaration g_nodeType_ECShift;
extern const NodeTypeDeclaration g_nodeType_ECBend;
extern const NodeTypeDeclaration g_nodeType_ECSyncBend;
extern const NodeTypeDeclaration g_nodeType_ECTwist;
extern const NodeTypeDeclaration g_nodeType_Background;
extern const NodeTypeDeclaration g_nodeType_SCGroupBuild;
extern const NodeTypeDeclaration g_nodeType_JoinCloseVertex;
extern const NodeTypeDeclaration g_nodeType_CenterJoint;
extern const NodeTypeDeclaration g_nodeType_DelPoly;
extern const NodeTypeDeclaration g_nodeType_JoinVertex;
extern const NodeTypeDeclaration g_nodeType_CopyPart;
extern const NodeTypeDeclaration g_nodeType_Viewpoint;
extern const NodeTypeDeclaration g_nodeType_TransferBCyl;
extern const NodeTypeDeclaration g_nodeType_TransferOwnership;
extern const NodeTypeDeclaration g_nodeType_TransferVertex;
extern const NodeTypeDeclaration g_nodeType_Normal;
extern const NodeTypeDeclaration g_nodeType_TextureCoordinate;
extern const NodeTypeDeclaration g_nodeType_SineTug;
extern const NodeTypeDeclaration g_nodeType_SimulSineTug;
extern const NodeTypeDeclaration g_nodeType_GenPoly;
extern const NodeTypeDeclaration g_nodeType_Script;
// These six run through the axes X, Y and Z with Neg before Pos, starting at 71. Counting X as 0,
// Y as 1 and Z as 2, the id is 71 plus twice the axis, plus 1 for Pos. BranchJoinPosY, for
// example, is 71 + 2 + 1 = 74, and BranchJoinNegZ is 71 + 4 = 75. Swapping two of these lines in
// the table would still compile, but it would break this pattern.
extern const NodeTypeDeclaration g_nodeType_BranchJoinNegX;
extern const NodeTypeDeclaration g_nodeType_BranchJoinPosX;
extern const NodeTypeDeclaration g_nodeType_BranchJoinNegY;
extern const NodeTypeDeclaration g_nodeType_BranchJoinPosY;
extern const NodeTypeDeclaration g_nodeType_BranchJoinNegZ;
extern const NodeTypeDeclaration g_nodeType_BranchJoinPosZ;
extern const NodeTypeDeclaration g_nodeType_ProjectOntoTri;
extern const NodeTypeDeclaration g_nodeType_EvolveCoord;
extern const NodeTypeDeclaration g_nodeType_Function;
extern const NodeTypeDeclaration g_nodeType_MemberFunction;
extern const NodeTypeDeclaration g_nodeType_CodeLine;
extern const NodeTypeDeclaration g_nodeType_MorphPart;
extern const NodeTypeDeclaration g_nodeType_Morpher;
extern const NodeTypeDeclaration g_nodeType_TextureTransform;
extern const NodeTypeDeclaration g_nodeType_ProtoInstance;
extern const NodeTypeDeclaration g_nodeType_Movie;
extern const NodeTypeDeclaration g_nodeType_Video;
extern const NodeTypeDeclaration g_nodeType_Audio;
extern const NodeTypeDeclaration g_nodeType_Anim;
// The seven names ending in Sensor are scattered over ids 90, 104, 116, 124, 127, 130 and 134. No
// range picks them out without also catching unrelated entries, such as Box at 113.
extern const NodeTypeDeclaration g_nodeType_TimeSensor;
// The names ending in Interpolator lie between 91 and 100, but not without gaps. NurbsTrack is 93,
// PosCompensator is 95 and Collision is 97. A range test from 91 to 100 would wrongly accept those
// three.
extern const NodeTypeDeclaration g_nodeType_OrientationInterpolator;
extern const NodeTypeDeclaration g_nodeType_PositionInterpolator;
extern const NodeTypeDeclaration g_nodeType_NurbsTrack;
extern const NodeTypeDeclaration g_nodeType_ScalarInterpolator;
extern const NodeTypeDeclaration g_nodeType_PosCompensator;
extern const NodeTypeDeclaration g_nodeType_NikInterpolator;
extern const NodeTypeDeclaration g_nodeType_Collision;
extern const NodeTypeDeclaration g_nodeType_ColorInterpolator;
extern const NodeTypeDeclaration g_nodeType_CoordinateInterpolator;
extern const NodeTypeDeclaration g_nodeType_NormalInterpolator;
extern const NodeTypeDeclaration g_nodeType_ModelSequence;
extern const NodeTypeDeclaration g_nodeType_ModelMorpher;
extern const NodeTypeDeclaration g_nodeType_WorldInfo;
extern const NodeTypeDeclaration g_nodeType_TouchSensor;
extern const NodeTypeDeclaration g_nodeType_CCPath;
extern const NodeTypeDeclaration g_nodeType_BspTree;
extern const NodeTypeDeclaration g_nodeType_Inline;
// Fog and Fog2 are adjacent at 108 and 109, while PovFog stands apart at 184. Each has its own
// declaration object and its own id, so code that handles one of them by id does not cover the
// others.
extern const NodeTypeDeclaration g_nodeType_Fog;
extern const NodeTypeDeclaration g_nodeType_Fog2;
// From Anchor at 110 to VisibilitySensor at 134 the names run alphabetically, except for
// NurbsSurface, which sits between FontStyle and LOD at 120. The table as a whole is not sorted by
// name: Mesh comes before Appearance, for instance. Finding a type by name therefore needs a scan
// or a separate index, and a binary search over the table would give wrong results. Sorting the
// table is not an option either, because it would renumber the types.
extern const NodeTypeDeclaration g_nodeType_Anchor;
extern const NodeTypeDeclaration g_nodeType_AudioClip;
extern const NodeTypeDeclaration g_nodeType_Billboard;
extern const NodeTypeDeclaration g_nodeType_Box;
extern const NodeTypeDeclaration g_nodeType_Cone;
extern const NodeTypeDeclaration g_nodeType_Cylinder;
extern const NodeTypeDeclaration g_nodeType_CylinderSensor;
extern const NodeTypeDeclaration g_nodeType_ElevationGrid;
extern const NodeTypeDeclaration g_nodeType_Extrusion;
extern const NodeTypeDeclaration g_nodeType_FontStyle;
extern const NodeTypeDeclaration g_nodeType_NurbsSurface;
extern const NodeTypeDeclaration g_nodeType_LOD;
extern const NodeTypeDeclaration g_nodeType_MovieTexture;
extern const NodeTypeDeclaration g_nodeType_PixelTexture;
extern const NodeTypeDeclaration g_nodeType_PlaneSensor;
extern const NodeTypeDeclaration g_nodeType_PointLight;
extern const NodeTypeDeclaration g_nodeType_PointSet;
extern const NodeTypeDeclaration g_nodeType_ProximitySensor;
extern const NodeTypeDeclaration g_nodeType_Sound;
extern const NodeTypeDeclaration g_nodeType_Sphere;
extern const NodeTypeDeclaration g_nodeType_SphereSensor;
extern const NodeTypeDeclaration g_nodeType_SpotLight;
extern const NodeTypeDeclaration g_nodeType_Switch;
extern const NodeTypeDeclaration g_nodeType_Text;
extern const NodeTypeDeclaration g_nodeType_VisibilitySensor;
extern const NodeTypeDeclaration g_nodeType_ExitBuild;
extern const NodeTypeDeclaration g_nodeType_SplitTri;
extern const NodeTypeDeclaration g_nodeType_SwapTriDivide;
extern const NodeTypeDeclaration g_nodeType_PlaceTexture;
// The HAnim names fill ids 139 to 143 in the order Humanoid, Joint, Displacer, Segment, Site. This
// is not alphabetical, so tidying the run by name would give Displacer the id 139 and move
// Humanoid to 140.
extern const NodeTypeDeclaration g_nodeType_HAnimHumanoid;
extern const NodeTypeDeclaration g_nodeType_HAnimJoint;
extern const NodeTypeDeclaration g_nodeType_HAnimDisplacer;
extern const NodeTypeDeclaration g_nodeType_HAnimSegment;
extern const NodeTypeDeclaration g_nodeType_HAnimSite;
// CameraSelector sits at 145, between BooleanFilter at 144 and BooleanToggle at 146. The Boolean
// names are therefore 144, 146 and 147, and a range over them has to leave out 145.
extern const NodeTypeDeclaration g_nodeType_BooleanFilter;
extern const NodeTypeDeclaration g_nodeType_CameraSelector;
extern const NodeTypeDeclaration g_nodeType_BooleanToggle;
extern const NodeTypeDeclaration g_nodeType_BooleanTrigger;
extern const NodeTypeDeclaration g_nodeType_IntegerSequencer;
extern const NodeTypeDeclaration g_nodeType_IntegerTrigger;
extern const NodeTypeDeclaration g_nodeType_TimeTrigger;
extern const NodeTypeDeclaration g_nodeType_StaticGroup;
extern const NodeTypeDeclaration g_nodeType_FloatAccelerator;
extern const NodeTypeDeclaration g_nodeType_RotAccelerator;
extern const NodeTypeDeclaration g_nodeType_CopyToMorph;
extern const NodeTypeDeclaration g_nodeType_RelateMorpher;
extern const NodeTypeDeclaration g_nodeType_DelPlane;
extern const NodeTypeDeclaration g_nodeType_DelSphere;
// RadialTug, id 158, is a different object from Radial_Tug, which has id 244. The names differ
// only by an underscore and both are declared here, so typing one for the other in the table
// compiles and links, yet puts the wrong declaration behind an id.
extern const NodeTypeDeclaration g_nodeType_RadialTug;
extern const NodeTypeDeclaration g_nodeType_TapeMeasure;
extern const NodeTypeDeclaration g_nodeType_PosAccelerator;
extern const NodeTypeDeclaration g_nodeType_AnimByAnkle;
extern const NodeTypeDeclaration g_nodeType_AnimByWrist;
extern const NodeTypeDeclaration g_nodeType_RotFilter;
extern const NodeTypeDeclaration g_nodeType_RotMult;
extern const NodeTypeDeclaration g_nodeType_MultiUser;
extern const NodeTypeDeclaration g_nodeType_IndexedTriangleSet;
extern const NodeTypeDeclaration g_nodeType_Polyline2D;
// Ids 168 to 174 all have names ending in Build, from SphereBuild to BezierLatheBuild. Others with
// that ending lie outside the run: GroupBuild is 8, SCGroupBuild is 55, ExitBuild is 135 and
// RingBuild is 178. The shapes with the same stem are separate types as well, for example Sphere
// at 129 against SphereBuild at 168.
extern const NodeTypeDeclaration g_nodeType_SphereBuild;
extern const NodeTypeDeclaration g_nodeType_CylinderBuild;
extern const NodeTypeDeclaration g_nodeType_ConeBuild;
extern const NodeTypeDeclaration g_nodeType_TorusBuild;
extern const NodeTypeDeclaration g_nodeType_BoxBuild;
extern const NodeTypeDeclaration g_nodeType_RectangleBuild;
extern const NodeTypeDeclaration g_nodeType_BezierLatheBuild;
extern const NodeTypeDeclaration g_nodeType_MirrorEdit;
extern const NodeTypeDeclaration g_nodeType_MirrorGroup;
extern const NodeTypeDeclaration g_nodeType_PolyToNurbs;
extern const NodeTypeDeclaration g_nodeType_RingBuild;
// The Bezier names here come in two runs, 179 to 181 and 185 to 188. Feedback, PovLight and PovFog
// take the ids between them. BezierLathe at 47 and BezierLatheBuild at 174 belong to neither run.
extern const NodeTypeDeclaration g_nodeType_BezierScale;
extern const NodeTypeDeclaration g_nodeType_BezierCircumScale;
extern const NodeTypeDeclaration g_nodeType_BezierPatch;
extern const NodeTypeDeclaration g_nodeType_Feedback;
extern const NodeTypeDeclaration g_nodeType_PovLight;
extern const NodeTypeDeclaration g_nodeType_PovFog;
extern const NodeTypeDeclaration g_nodeType_BezierShift;
extern const NodeTypeDeclaration g_nodeType_BezierTwist;
extern const NodeTypeDeclaration g_nodeType_BezierTape;
extern const NodeTypeDeclaration g_nodeType_BezierBend;
extern const NodeTypeDeclaration g_nodeType_NurbsLine;
extern const NodeTypeDeclaration g_nodeType_NurbsLathe;
extern const NodeTypeDeclaration g_nodeType_BendyLathe;
extern const NodeTypeDeclaration g_nodeType_FuseSurface;
extern const NodeTypeDeclaration g_nodeType_Subdivision;
extern const NodeTypeDeclaration g_nodeType_Oscillator;
extern const NodeTypeDeclaration g_nodeType_Envelope;
extern const NodeTypeDeclaration g_nodeType_AmplitudeModulator;
extern const NodeTypeDeclaration g_nodeType_FrequencyModulator;
extern const NodeTypeDeclaration g_nodeType_Chords;
extern const NodeTypeDeclaration g_nodeType_Larynx;
extern const NodeTypeDeclaration g_nodeType_Phrase;
extern const NodeTypeDeclaration g_nodeType_Harmonic;
extern const NodeTypeDeclaration g_nodeType_HarmonicPatch;
extern const NodeTypeDeclaration g_nodeType_Sample;
extern const NodeTypeDeclaration g_nodeType_WaveToPoly;
extern const NodeTypeDeclaration g_nodeType_MidiFormant;
extern const NodeTypeDeclaration g_nodeType_Filter;
extern const NodeTypeDeclaration g_nodeType_Formant;
extern const NodeTypeDeclaration g_nodeType_LowPass;
extern const NodeTypeDeclaration g_nodeType_MultiFormant;
extern const NodeTypeDeclaration g_nodeType_Track;
extern const NodeTypeDeclaration g_nodeType_Composition;
extern const NodeTypeDeclaration g_nodeType_CPMorpher;
extern const NodeTypeDeclaration g_nodeType_Hair;
extern const NodeTypeDeclaration g_nodeType_Strand;
extern const NodeTypeDeclaration g_nodeType_Lock;
// The G_ block starts here and covers ids 216 to 237 in two halves of eleven, first the G_S_ names
// with G_NodePtr among them, then the G_M_ names. Both halves list their value kinds in the same
// order, so an entry and its counterpart are 11 apart. G_S_Bool at 216 pairs with G_M_Bool at 227,
// and G_S_Vec3f at 226 pairs with G_M_Vec3f at 237. Adding a kind to one half alone would break
// that distance for the entries after it.
extern const NodeTypeDeclaration g_nodeType_G_S_Bool;
extern const NodeTypeDeclaration g_nodeType_G_S_Color;
extern const NodeTypeDeclaration g_nodeType_G_S_Float;
extern const NodeTypeDeclaration g_nodeType_G_S_Image;
extern const NodeTypeDeclaration g_nodeType_G_S_Int32;
// G_NodePtr has no S in its name, but it fills the node position of the first half. Its id is 221,
// and its counterpart G_M_Node is 221 + 11 = 232. A search for names starting with G_S_ finds ten
// entries in this half, not eleven.
extern const NodeTypeDeclaration g_nodeType_G_NodePtr;
extern const NodeTypeDeclaration g_nodeType_G_S_Rotation;
extern const NodeTypeDeclaration g_nodeType_G_S_String;
extern const NodeTypeDeclaration g_nodeType_G_S_Time;
extern const NodeTypeDeclaration g_nodeType_G_S_Vec2f;
extern const NodeTypeDeclaration g_nodeType_G_S_Vec3f;
extern const NodeTypeDeclaration g_nodeType_G_M_Bool;
extern const NodeTypeDeclaration g_nodeType_G_M_Color;
extern const NodeTypeDeclaration g_nodeType_G_M_Float;
extern const NodeTypeDeclaration g_nodeType_G_M_Image;
extern const NodeTypeDeclaration g_nodeType_G_M_Int32;
extern const NodeTypeDeclaration g_nodeType_G_M_Node;
extern const NodeTypeDeclaration g_nodeType_G_M_Rotation;
extern const NodeTypeDeclaration g_nodeType_G_M_String;
extern const NodeTypeDeclaration g_nodeType_G_M_Time;
extern const NodeTypeDeclaration g_nodeType_G_M_Vec2f;
extern const NodeTypeDeclaration g_nodeType_G_M_Vec3f;
extern const NodeTypeDeclaration g_nodeType_File;
extern const NodeTypeDeclaration g_nodeType_FloorHeight;
extern const NodeTypeDeclaration g_nodeType_Message1Button;
extern const NodeTypeDeclaration g_nodeType_QuestionMessage3Button;
extern const NodeTypeDeclaration g_nodeType_RecentFiles;
extern const NodeTypeDeclaration g_nodeType_RadicalPatch;
extern const NodeTypeDeclaration g_nodeType_Radial_Tug;
extern const NodeTypeDeclaration g_nodeType_Palette;
extern const NodeTypeDeclaration g_nodeType_CommonSpec;
extern const NodeTypeDeclaration g_nodeType_Brush;
extern const NodeTypeDeclaration g_nodeType_Fill;
extern const NodeTypeDeclaration g_nodeType_ColorPicker;
extern const NodeTypeDeclaration g_nodeType_Settings;
extern const NodeTypeDeclaration g_nodeType_StretchCurve;
extern const NodeTypeDeclaration g_nodeType_OpenNetFile;
extern const NodeTypeDeclaration g_nodeType_Demo;
extern const NodeTypeDeclaration g_nodeType_ConvertToPatch;
extern const NodeTypeDeclaration g_nodeType_ReduceCapturedPoses;
// This is the first id that no longer fits in eight bits. TransformObj is 256, and storing that in
// an unsigned 8-bit field would leave 0, the id of Mesh. Likewise RobotSave at 279 would become
// 23, the id of ProtoDeclare. Type ids therefore need a wider integer wherever they are stored or
// passed on.
extern const NodeTypeDeclaration g_nodeType_TransformObj;
extern const NodeTypeDeclaration g_nodeType_TransformCP;
extern const NodeTypeDeclaration g_nodeType_AnimLever;
extern const NodeTypeDeclaration g_nodeType_TimelineFilter;
extern const NodeTypeDeclaration g_nodeType_PasteOptions;
extern const NodeTypeDeclaration g_nodeType_DeleteOptions;
extern const NodeTypeDeclaration g_nodeType_Region;
extern const NodeTypeDeclaration g_nodeType_Seed;
extern const NodeTypeDeclaration g_nodeType_Thinner;
extern const NodeTypeDeclaration g_nodeType_InsertLock;
// Extrude at 266 and Extrusion at 118 are separate types with similar names. Check which one is
// meant before using either id.
extern const NodeTypeDeclaration g_nodeType_Extrude;
// insertComplete and cutComplete, ids 267 and 268, begin with a small letter, unlike the other
// names after the prefix. C++ identifiers are case-sensitive, so the spelling has to match the
// definitions exactly or the link fails.
extern const NodeTypeDeclaration g_nodeType_insertComplete;
extern const NodeTypeDeclaration g_nodeType_cutComplete;
extern const NodeTypeDeclaration g_nodeType_AddLathe;
extern const NodeTypeDeclaration g_nodeType_AddNurbsLine;
extern const NodeTypeDeclaration g_nodeType_DrawNurbsLine;
extern const NodeTypeDeclaration g_nodeType_AddBone;
extern const NodeTypeDeclaration g_nodeType_Grid;
extern const NodeTypeDeclaration g_nodeType_Duplicate;
extern const NodeTypeDeclaration g_nodeType_InsideOutPart;
extern const NodeTypeDeclaration g_nodeType_ExportMovie;
extern const NodeTypeDeclaration g_nodeType_ExportVrmlX3d;
extern const NodeTypeDeclaration g_nodeType_RingletGenerator;
// RobotSave is the last entry, with id 279, which makes 280 types numbered from 0. A type added
// after it gets id 280 and leaves all existing ids as they are, while one inserted earlier shifts
// every id behind it.
extern const NodeTypeDeclaration g_nodeType_RobotSave;

// constinit makes the compiler reject the table unless it is filled by constant initialization, so
// its pointers are already in place when start-up code in other sources runs. That covers the
// pointers only, not the contents of the objects they point to. More entries than
// nodeTypeDeclarationCount is a compile error, but fewer is not: the remaining slots become null
// pointers. With the 280 entries here, a count of 281 would leave a null at index 280. Swapped or
// repeated entries also compile, since all elements have the same type, and the numbers in the
// trailing comments are not checked.
constinit const NodeTypeDeclaration* const g_nodeTypeDeclarations[nodeTypeDeclarationCount] = {
    &g_nodeType_Mesh,                     // 0
    &g_nodeType_Scene,                    // 1
    &g_nodeType_Quiltex,                  // 2
    &g_nodeType_ColorEffect,              // 3
    &g_nodeType_TextureEffect,            // 4
    &g_nodeType_MonoColorEffect,          // 5
    &g_nodeType_Part,                     // 6
    &g_nodeType_ImmediatePart,            // 7
    &g_nodeType_GroupBuild,               // 8
    &g_nodeType_Stem,                     // 9
    &g_nodeType_TextureMapper,            // 10
    &g_nodeType_ColorSweep,               // 11
    &g_nodeType_ColorMapper,              // 12
    &g_nodeType_SurfaceGenerator,         // 13
    &g_nodeType_CCLathe,                  // 14
    &g_nodeType_NurbsPatch,               // 15
    &g_nodeType_ColorPatch,               // 16
    &g_nodeType_Shape,                    // 17
    &g_nodeType_Appearance,               // 18
    &g_nodeType_Material,                 // 19
    &g_nodeType_IndexedLineSet,           // 20
    &g_nodeType_Coordinate,               // 21
    &g_nodeType_Color,                    // 22
    &g_nodeType_ProtoDeclare,             // 23
    &g_nodeType_ProtoInterface,           // 24
    &g_nodeType_ProtoBody,                // 25
    &g_nodeType_Transform,                // 26
    &g_nodeType_NullNode,                 // 27
    &g_nodeType_AvatarSocket,             // 28
    &g_nodeType_IndexedFaceSet,           // 29
    &g_nodeType_ImageTexture,             // 30
    &g_nodeType_NavigationInfo,           // 31
    &g_nodeType_Group,                    // 32
    &g_nodeType_NoOutputGroup,            // 33
    &g_nodeType_GestureGroup,             // 34
    &g_nodeType_Mobility,                 // 35
    &g_nodeType_CCBend,                   // 36
    &g_nodeType_Stem2,                    // 37
    &g_nodeType_Polymap,                  // 38
    &g_nodeType_BranchJoin,               // 39
    &g_nodeType_Generator,                // 40
    &g_nodeType_SurfaceTransform,         // 41
    &g_nodeType_Place,                    // 42
    &g_nodeType_DirectionalLight,         // 43
    &g_nodeType_CCScale,                  // 44
    &g_nodeType_CCTranslate,              // 45
    &g_nodeType_CCRingScale,              // 46
    &g_nodeType_BezierLathe,              // 47
    &g_nodeType_ECLathe,                  // 48
    &g_nodeType_ECScale,                  // 49
    &g_nodeType_ECShift,                  // 50
    &g_nodeType_ECBend,                   // 51
    &g_nodeType_ECSyncBend,               // 52
    &g_nodeType_ECTwist,                  // 53
    &g_nodeType_Background,               // 54
    &g_nodeType_SCGroupBuild,             // 55
    &g_nodeType_JoinCloseVertex,          // 56
    &g_nodeType_CenterJoint,              // 57
    &g_nodeType_DelPoly,                  // 58
    &g_nodeType_JoinVertex,               // 59
    &g_nodeType_CopyPart,                 // 60
    &g_nodeType_Viewpoint,                // 61
    &g_nodeType_TransferBCyl,             // 62
    &g_nodeType_TransferOwnership,        // 63
    &g_nodeType_TransferVertex,           // 64
    &g_nodeType_Normal,                   // 65
    &g_nodeType_TextureCoordinate,        // 66
    &g_nodeType_SineTug,                  // 67
    &g_nodeType_SimulSineTug,             // 68
    &g_nodeType_GenPoly,                  // 69
    &g_nodeType_Script,                   // 70
    &g_nodeType_BranchJoinNegX,           // 71
    &g_nodeType_BranchJoinPosX,           // 72
    &g_nodeType_BranchJoinNegY,           // 73
    &g_nodeType_BranchJoinPosY,           // 74
    &g_nodeType_BranchJoinNegZ,           // 75
    &g_nodeType_BranchJoinPosZ,           // 76
    &g_nodeType_ProjectOntoTri,           // 77
    &g_nodeType_EvolveCoord,              // 78
    &g_nodeType_Function,                 // 79
    &g_nodeType_MemberFunction,           // 80
    &g_nodeType_CodeLine,                 // 81
    &g_nodeType_MorphPart,                // 82
    &g_nodeType_Morpher,                  // 83
    &g_nodeType_TextureTransform,         // 84
    &g_nodeType_ProtoInstance,            // 85
    &g_nodeType_Movie,                    // 86
    &g_nodeType_Video,                    // 87
    &g_nodeType_Audio,                    // 88
    &g_nodeType_Anim,                     // 89
    &g_nodeType_TimeSensor,               // 90
    &g_nodeType_OrientationInterpolator,  // 91
    &g_nodeType_PositionInterpolator,     // 92
    &g_nodeType_NurbsTrack,               // 93
    &g_nodeType_ScalarInterpolator,       // 94
    &g_nodeType_PosCompensator,           // 95
    &g_nodeType_NikInterpolator,          // 96
    &g_nodeType_Collision,                // 97
    &g_nodeType_ColorInterpolator,        // 98
    &g_nodeType_CoordinateInterpolator,   // 99
    &g_nodeType_NormalInterpolator,       // 100
    &g_nodeType_ModelSequence,            // 101
    &g_nodeType_ModelMorpher,             // 102
    &g_nodeType_WorldInfo,                // 103
    &g_nodeType_TouchSensor,              // 104
    &g_nodeType_CCPath,                   // 105
    &g_nodeType_BspTree,                  // 106
    &g_nodeType_Inline,                   // 107
    &g_nodeType_Fog,                      // 108
    &g_nodeType_Fog2,                     // 109
    &g_nodeType_Anchor,                   // 110
    &g_nodeType_AudioClip,                // 111
    &g_nodeType_Billboard,                // 112
    &g_nodeType_Box,                      // 113
    &g_nodeType_Cone,                     // 114
    &g_nodeType_Cylinder,                 // 115
    &g_nodeType_CylinderSensor,           // 116
    &g_nodeType_ElevationGrid,            // 117
    &g_nodeType_Extrusion,                // 118
    &g_nodeType_FontStyle,                // 119
    &g_nodeType_NurbsSurface,             // 120
    &g_nodeType_LOD,                      // 121
    &g_nodeType_MovieTexture,             // 122
    &g_nodeType_PixelTexture,             // 123
    &g_nodeType_PlaneSensor,              // 124
    &g_nodeType_PointLight,               // 125
    &g_nodeType_PointSet,                 // 126
    &g_nodeType_ProximitySensor,          // 127
    &g_nodeType_Sound,                    // 128
    &g_nodeType_Sphere,                   // 129
    &g_nodeType_SphereSensor,             // 130
    &g_nodeType_SpotLight,                // 131
    &g_nodeType_Switch,                   // 132
    &g_nodeType_Text,                     // 133
    &g_nodeType_VisibilitySensor,         // 134
    &g_nodeType_ExitBuild,                // 135
    &g_nodeType_SplitTri,                 // 136
    &g_nodeType_SwapTriDivide,            // 137
    &g_nodeType_PlaceTexture,             // 138
    &g_nodeType_HAnimHumanoid,            // 139
    &g_nodeType_HAnimJoint,               // 140
    &g_nodeType_HAnimDisplacer,           // 141
    &g_nodeType_HAnimSegment,             // 142
    &g_nodeType_HAnimSite,                // 143
    &g_nodeType_BooleanFilter,            // 144
    &g_nodeType_CameraSelector,           // 145
    &g_nodeType_BooleanToggle,            // 146
    &g_nodeType_BooleanTrigger,           // 147
    &g_nodeType_IntegerSequencer,         // 148
    &g_nodeType_IntegerTrigger,           // 149
    &g_nodeType_TimeTrigger,              // 150
    &g_nodeType_StaticGroup,              // 151
    &g_nodeType_FloatAccelerator,         // 152
    &g_nodeType_RotAccelerator,           // 153
    &g_nodeType_CopyToMorph,              // 154
    &g_nodeType_RelateMorpher,            // 155
    &g_nodeType_DelPlane,                 // 156
    &g_nodeType_DelSphere,                // 157
    &g_nodeType_RadialTug,                // 158
    &g_nodeType_TapeMeasure,              // 159
    &g_nodeType_PosAccelerator,           // 160
    &g_nodeType_AnimByAnkle,              // 161
    &g_nodeType_AnimByWrist,              // 162
    &g_nodeType_RotFilter,                // 163
    &g_nodeType_RotMult,                  // 164
    &g_nodeType_MultiUser,                // 165
    &g_nodeType_IndexedTriangleSet,       // 166
    &g_nodeType_Polyline2D,               // 167
    &g_nodeType_SphereBuild,              // 168
    &g_nodeType_CylinderBuild,            // 169
    &g_nodeType_ConeBuild,                // 170
    &g_nodeType_TorusBuild,               // 171
    &g_nodeType_BoxBuild,                 // 172
    &g_nodeType_RectangleBuild,           // 173
    &g_nodeType_BezierLatheBuild,         // 174
    &g_nodeType_MirrorEdit,               // 175
    &g_nodeType_MirrorGroup,              // 176
    &g_nodeType_PolyToNurbs,              // 177
    &g_nodeType_RingBuild,                // 178
    &g_nodeType_BezierScale,              // 179
    &g_nodeType_BezierCircumScale,        // 180
    &g_nodeType_BezierPatch,              // 181
    &g_nodeType_Feedback,                 // 182
    &g_nodeType_PovLight,                 // 183
    &g_nodeType_PovFog,                   // 184
    &g_nodeType_BezierShift,              // 185
    &g_nodeType_BezierTwist,              // 186
    &g_nodeType_BezierTape,               // 187
    &g_nodeType_BezierBend,               // 188
    &g_nodeType_NurbsLine,                // 189
    &g_nodeType_NurbsLathe,               // 190
    &g_nodeType_BendyLathe,               // 191
    &g_nodeType_FuseSurface,              // 192
    &g_nodeType_Subdivision,              // 193
    &g_nodeType_Oscillator,               // 194
    &g_nodeType_Envelope,                 // 195
    &g_nodeType_AmplitudeModulator,       // 196
    &g_nodeType_FrequencyModulator,       // 197
    &g_nodeType_Chords,                   // 198
    &g_nodeType_Larynx,                   // 199
    &g_nodeType_Phrase,                   // 200
    &g_nodeType_Harmonic,                 // 201
    &g_nodeType_HarmonicPatch,            // 202
    &g_nodeType_Sample,                   // 203
    &g_nodeType_WaveToPoly,               // 204
    &g_nodeType_MidiFormant,              // 205
    &g_nodeType_Filter,                   // 206
    &g_nodeType_Formant,                  // 207
    &g_nodeType_LowPass,                  // 208
    &g_nodeType_MultiFormant,             // 209
    &g_nodeType_Track,                    // 210
    &g_nodeType_Composition,              // 211
    &g_nodeType_CPMorpher,                // 212
    &g_nodeType_Hair,                     // 213
    &g_nodeType_Strand,                   // 214
    &g_nodeType_Lock,                     // 215
    &g_nodeType_G_S_Bool,                 // 216
    &g_nodeType_G_S_Color,                // 217
    &g_nodeType_G_S_Float,                // 218
    &g_nodeType_G_S_Image,                // 219
    &g_nodeType_G_S_Int32,                // 220
    &g_nodeType_G_NodePtr,                // 221
    &g_nodeType_G_S_Rotation,             // 222
    &g_nodeType_G_S_String,               // 223
    &g_nodeType_G_S_Time,                 // 224
    &g_nodeType_G_S_Vec2f,                // 225
    &g_nodeType_G_S_Vec3f,                // 226
    &g_nodeType_G_M_Bool,                 // 227
    &g_nodeType_G_M_Color,                // 228
    &g_nodeType_G_M_Float,                // 229
    &g_nodeType_G_M_Image,                // 230
    &g_nodeType_G_M_Int32,                // 231
    &g_nodeType_G_M_Node,                 // 232
    &g_nodeType_G_M_Rotation,             // 233
    &g_nodeType_G_M_String,               // 234
    &g_nodeType_G_M_Time,                 // 235
    &g_nodeType_G_M_Vec2f,                // 236
    &g_nodeType_G_M_Vec3f,                // 237
    &g_nodeType_File,                     // 238
    &g_nodeType_FloorHeight,              // 239
    &g_nodeType_Message1Button,           // 240
    &g_nodeType_QuestionMessage3Button,   // 241
    &g_nodeType_RecentFiles,              // 242
    &g_nodeType_RadicalPatch,             // 243
    &g_nodeType_Radial_Tug,               // 244
    &g_nodeType_Palette,                  // 245
    &g_nodeType_CommonSpec,               // 246
    &g_nodeType_Brush,                    // 247
    &g_nodeType_Fill,                     // 248
    &g_nodeType_ColorPicker,              // 249
    &g_nodeType_Settings,                 // 250
    &g_nodeType_StretchCurve,             // 251
    &g_nodeType_OpenNetFile,              // 252
    &g_nodeType_Demo,                     // 253
    &g_nodeType_ConvertToPatch,           // 254
    &g_nodeType_ReduceCapturedPoses,      // 255
    &g_nodeType_TransformObj,             // 256
    &g_nodeType_TransformCP,              // 257
    &g_nodeType_AnimLever,                // 258
    &g_nodeType_TimelineFilter,           // 259
    &g_nodeType_PasteOptions,             // 260
    &g_nodeType_DeleteOptions,            // 261
    &g_nodeType_Region,                   // 262
    &g_nodeType_Seed,                     // 263
    &g_nodeType_Thinner,                  // 264
    &g_nodeType_InsertLock,               // 265
    &g_nodeType_Extrude,                  // 266
    &g_nodeType_insertComplete,           // 267
    &g_nodeType_cutComplete,              // 268
    &g_nodeType_AddLathe,                 // 269
    &g_nodeType_AddNurbsLine,             // 270
    &g_nodeType_DrawNurbsLine,            // 271
    &g_nodeType_AddBone,                  // 272
    &g_nodeType_Grid,                     // 273
    &g_nodeType_Duplicate,                // 274
    &g_nodeType_InsideOutPart,            // 275
    &g_nodeType_ExportMovie,              // 276
    &g_nodeType_ExportVrmlX3d,            // 277
    &g_nodeType_RingletGenerator,         // 278
    &g_nodeType_RobotSave,                // 279
};
