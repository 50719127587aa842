// Declarations of the built-in node types for lights, sound, sensors, time, interpolators and media.
// One record per type; each field entry gives the type code, the declaration text
// (name, default value, attributes), the flags, the prompt nodes and the tool tip.

#include "core/node_type_declaration.h"
#include "core/node_type_ids.h"

// Builds the constant tables that describe node types to the rest of the program. A field array is
// handed to declareNodeType together with the type name, a second string and four integers, and
// the result is kept in a global g_nodeType_ object. Entries for node fields can also point to a
// short array of NodeTypeId values, the types to prompt for. These links use ids and not the
// addresses of other declarations, so the order of the records does not matter to them. Everything
// is constant data, so a field is changed by editing its entry and not by running code.
static const NodeTypeId prompt_MemberFunction[] = {NodeTypeId::MemberFunction};
static const NodeTypeId prompt_AudioClip_MovieTexture[] = {NodeTypeId::AudioClip, NodeTypeId::MovieTexture};
static const NodeTypeId prompt_Anim_Video[] = {NodeTypeId::Anim, NodeTypeId::Video};

// The type code and the declaration text are separate values that must be kept in step by hand:
// SFVec3f needs three numbers after the name, as in "direction 0 0 -1", and SFBool needs TRUE or
// FALSE. The global field starts as FALSE here, while PointLight and SpotLight start with TRUE.
static const FieldDeclarationEntry DirectionalLightFields[] = {
    {SFFloat, "ambientIntensity 0", 0, nullptr, 0, nullptr}, {SFColor, "color 1 1 1", 0, nullptr, 0, nullptr},
    {SFVec3f, "direction 0 0 -1", 0, nullptr, 0, nullptr},   {SFBool, "global FALSE", 0, nullptr, 0, nullptr},
    {SFFloat, "intensity 1", 0, nullptr, 0, nullptr},        {SFBool, "on TRUE", 0, nullptr, 0, nullptr},
};
// The extern is needed because a const object at namespace scope otherwise has internal linkage in
// C++, and other source files could not link to it. With constinit the build fails unless the
// object is initialised at compile time, so static initialisers in other files can read it without
// depending on initialisation order. The field array can be passed here because it has static
// storage, which makes its address a constant expression.
extern constinit const NodeTypeDeclaration g_nodeType_DirectionalLight =
    declareNodeType("DirectionalLight", "children", 16, 16, 304, 96, DirectionalLightFields);

// Fields marked UNWRITEABLE are the values the sensor sends out, so their text is a bare name with
// no default. The fields above them can be set and therefore carry a default. The onTouchTime
// entry is a node field that prompts for a MemberFunction; it is flagged DO_NOT_OUTPUT, unlike the
// similar on_fraction_changed of TimeSensor.
static const FieldDeclarationEntry TouchSensorFields[] = {
    {SFString, "description \"\"", 0, nullptr, 0, nullptr},
    {SFBool, "enabled TRUE", 0, nullptr, 0, nullptr},
    {SFVec3f, "hitNormal_changed", UNWRITEABLE, nullptr, 0, nullptr},
    {SFVec3f, "hitPoint_changed", UNWRITEABLE, nullptr, 0, nullptr},
    {SFVec2f, "hitTexCoord_changed", UNWRITEABLE, nullptr, 0, nullptr},
    {SFBool, "isActive", UNWRITEABLE, nullptr, 0, nullptr},
    {SFBool, "isOver", UNWRITEABLE, nullptr, 0, nullptr},
    {SFTime, "touchTime", UNWRITEABLE, nullptr, 0, nullptr},
    {SFNode, "onTouchTime NULL", DO_NOT_OUTPUT, prompt_MemberFunction, 1, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_TouchSensor =
    declareNodeType("TouchSensor", "children", 16, 16, 320, 160, TouchSensorFields);

// Both times default to 0, and by the VRML rule a stopTime that is not later than startTime is
// ignored. With startTime 5 and stopTime 0 the clip is thus not stopped by stopTime, but with
// stopTime 8 it stops after three seconds at the latest.
static const FieldDeclarationEntry AudioClipFields[] = {
    {SFString, "description \"\"", 0, nullptr, 0, nullptr},
    {SFBool, "loop FALSE", 0, nullptr, 0, nullptr},
    {SFFloat, "pitch 1", 0, nullptr, 0, nullptr},
    {SFTime, "startTime 0", 0, nullptr, 0, nullptr},
    {SFTime, "stopTime 0", 0, nullptr, 0, nullptr},
    {MFString, "url []", 0, nullptr, 0, nullptr},
    {SFTime, "duration_changed", UNWRITEABLE, nullptr, 0, nullptr},
    {SFBool, "isActive", UNWRITEABLE, nullptr, 0, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_AudioClip =
    declareNodeType("AudioClip", "children", 16, 16, 304, 160, AudioClipFields);

// The default limits are deliberately reversed: in VRML the rotation is clamped only when minAngle
// is not greater than maxAngle, and 0 is greater than -1, so a new sensor turns freely. Raising
// maxAngle to 0 would make both limits equal and hold the angle at 0. The angles are in radians,
// so the diskAngle of .262 is about 15 degrees.
static const FieldDeclarationEntry CylinderSensorFields[] = {
    {SFBool, "autoOffset TRUE", 0, nullptr, 0, nullptr},
    {SFFloat, "diskAngle .262", 0, nullptr, 0, nullptr},
    {SFBool, "enabled TRUE", 0, nullptr, 0, nullptr},
    {SFFloat, "maxAngle -1", 0, nullptr, 0, nullptr},
    {SFFloat, "minAngle 0", 0, nullptr, 0, nullptr},
    {SFFloat, "offset 0", 0, nullptr, 0, nullptr},
    {SFBool, "isActive", UNWRITEABLE, nullptr, 0, nullptr},
    {SFRotation, "rotation_changed", UNWRITEABLE, nullptr, 0, nullptr},
    {SFVec3f, "trackPoint_changed", UNWRITEABLE, nullptr, 0, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_CylinderSensor =
    declareNodeType("CylinderSensor", "geometry", 16, 16, 160, 112, CylinderSensorFields);

// As with the angles of CylinderSensor, a minimum above the maximum switches clamping off, here
// for each axis on its own. The defaults 0 0 and -1 -1 leave both axes free. With minPosition 0 0
// and maxPosition 5 -1, x is held between 0 and 5 while y stays free, and equal limits on one axis
// reduce the drag to a line.
static const FieldDeclarationEntry PlaneSensorFields[] = {
    {SFBool, "autoOffset TRUE", 0, nullptr, 0, nullptr},
    {SFBool, "enabled TRUE", 0, nullptr, 0, nullptr},
    {SFVec2f, "maxPosition -1 -1", 0, nullptr, 0, nullptr},
    {SFVec2f, "minPosition 0 0", 0, nullptr, 0, nullptr},
    {SFVec3f, "offset 0 0 0", 0, nullptr, 0, nullptr},
    {SFBool, "isActive", UNWRITEABLE, nullptr, 0, nullptr},
    {SFVec3f, "trackPoint_changed", UNWRITEABLE, nullptr, 0, nullptr},
    {SFVec3f, "translation_changed", UNWRITEABLE, nullptr, 0, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_PlaneSensor =
    declareNodeType("PlaneSensor", "children", 16, 16, 320, 144, PlaneSensorFields);

// The three attenuation numbers are the constant, linear and quadratic terms of the VRML falloff,
// one divided by the larger of 1 and the sum. The default 1 0 0 gives a divisor of 1 at each
// distance up to radius, so the light does not fade on its way to 100. With 0 0 1 a point at
// distance 2 would get a quarter of the intensity.
static const FieldDeclarationEntry PointLightFields[] = {
    {SFFloat, "ambientIntensity 0", 0, nullptr, 0, nullptr},
    {SFVec3f, "attenuation 1 0 0", 0, nullptr, 0, nullptr},
    {SFColor, "color 1 1 1", 0, nullptr, 0, nullptr},
    {SFBool, "global TRUE", 0, nullptr, 0, nullptr},
    {SFFloat, "intensity 1", 0, nullptr, 0, nullptr},
    {SFVec3f, "location 0 0 0", 0, nullptr, 0, nullptr},
    {SFBool, "on TRUE", 0, nullptr, 0, nullptr},
    {SFFloat, "radius 100", 0, nullptr, 0, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_PointLight =
    declareNodeType("PointLight", "children", 16, 16, 464, 96, PointLightFields);

// The default size of 0 0 0 encloses no volume, and in VRML such a sensor sends no events even
// though enabled is TRUE. A new node therefore stays silent until size is set.
static const FieldDeclarationEntry ProximitySensorFields[] = {
    {SFVec3f, "center 0 0 0", 0, nullptr, 0, nullptr},
    {SFVec3f, "size 0 0 0", 0, nullptr, 0, nullptr},
    {SFBool, "enabled TRUE", 0, nullptr, 0, nullptr},
    {SFBool, "isActive", UNWRITEABLE, nullptr, 0, nullptr},
    {SFVec3f, "position_changed", UNWRITEABLE, nullptr, 0, nullptr},
    {SFRotation, "orientation_changed", UNWRITEABLE, nullptr, 0, nullptr},
    {SFTime, "enterTime", UNWRITEABLE, nullptr, 0, nullptr},
    {SFTime, "exitTime", UNWRITEABLE, nullptr, 0, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_ProximitySensor =
    declareNodeType("ProximitySensor", "children", 16, 16, 160, 128, ProximitySensorFields);

// The spatialize entry combines UNREADABLE and UNWRITEABLE, which matches a plain VRML field that
// is neither an event input nor an event output. It is still stored in the node, so unlike entries
// with just one of these flags it keeps a default value. The min and max distances describe two
// nested ellipsoids; each max must be at least as large as its min, as in 10 against 1, for the
// sound to fade between them.
static const FieldDeclarationEntry SoundFields[] = {
    {SFVec3f, "direction 0 0 1", 0, nullptr, 0, nullptr},
    {SFFloat, "intensity 1", 0, nullptr, 0, nullptr},
    {SFVec3f, "location 0 0 0", 0, nullptr, 0, nullptr},
    {SFFloat, "maxBack 10", 0, nullptr, 0, nullptr},
    {SFFloat, "maxFront 10", 0, nullptr, 0, nullptr},
    {SFFloat, "minBack 1", 0, nullptr, 0, nullptr},
    {SFFloat, "minFront 1", 0, nullptr, 0, nullptr},
    {SFFloat, "priority 0", 0, nullptr, 0, nullptr},
    {SFNode, "source NULL", 0, prompt_AudioClip_MovieTexture, 2, nullptr},
    {SFBool, "spatialize TRUE", UNREADABLE | UNWRITEABLE, nullptr, 0, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_Sound =
    declareNodeType("Sound", "children", 16, 16, 192, 160, SoundFields);

// A rotation is written as an axis followed by an angle in radians, so the offset 0 0 1 0 is a
// turn of zero about z, that is, no rotation. The axis is kept at unit length even though the
// angle is 0, because a zero axis has no direction.
static const FieldDeclarationEntry SphereSensorFields[] = {
    {SFBool, "autoOffset TRUE", 0, nullptr, 0, nullptr},
    {SFBool, "enabled TRUE", 0, nullptr, 0, nullptr},
    {SFRotation, "offset 0 0 1 0", 0, nullptr, 0, nullptr},
    {SFBool, "isActive", UNWRITEABLE, nullptr, 0, nullptr},
    {SFRotation, "rotation_changed", UNWRITEABLE, nullptr, 0, nullptr},
    {SFVec3f, "trackPoint_changed", UNWRITEABLE, nullptr, 0, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_SphereSensor =
    declareNodeType("SphereSensor", "children", 16, 16, 176, 96, SphereSensorFields);

// Angles are in radians and measured from the axis of the cone: cutOffAngle is 45 degrees and
// beamWidth 90. Since beamWidth is the larger one, the VRML rule gives full intensity right up to
// the cut-off edge. A soft edge appears only once beamWidth is made smaller than cutOffAngle.
static const FieldDeclarationEntry SpotLightFields[] = {
    {SFFloat, "ambientIntensity 0", 0, nullptr, 0, nullptr},
    {SFVec3f, "attenuation 1 0 0", 0, nullptr, 0, nullptr},
    {SFFloat, "beamWidth 1.570796", 0, nullptr, 0, nullptr},
    {SFColor, "color 1 1 1", 0, nullptr, 0, nullptr},
    {SFFloat, "cutOffAngle .785398", 0, nullptr, 0, nullptr},
    {SFVec3f, "direction 0 0 -1", 0, nullptr, 0, nullptr},
    {SFBool, "global TRUE", 0, nullptr, 0, nullptr},
    {SFFloat, "intensity 1", 0, nullptr, 0, nullptr},
    {SFVec3f, "location 0 0 0", 0, nullptr, 0, nullptr},
    {SFBool, "on TRUE", 0, nullptr, 0, nullptr},
    {SFFloat, "radius 100", 0, nullptr, 0, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_SpotLight =
    declareNodeType("SpotLight", "children", 16, 16, 384, 144, SpotLightFields);

// The fields resemble those of ProximitySensor, but the order differs: enabled comes before size
// here and after it there. A field position taken from one table therefore does not fit the other.
static const FieldDeclarationEntry VisibilitySensorFields[] = {
    {SFVec3f, "center 0 0 0", 0, nullptr, 0, nullptr},
    {SFBool, "enabled TRUE", 0, nullptr, 0, nullptr},
    {SFVec3f, "size 0 0 0", 0, nullptr, 0, nullptr},
    {SFTime, "enterTime", UNWRITEABLE, nullptr, 0, nullptr},
    {SFTime, "exitTime", UNWRITEABLE, nullptr, 0, nullptr},
    {SFBool, "isActive", UNWRITEABLE, nullptr, 0, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_VisibilitySensor =
    declareNodeType("VisibilitySensor", "children", 16, 16, 128, 128, VisibilitySensorFields);

static const FieldDeclarationEntry MovieFields[] = {
    {MFNode, "clip []", 0, prompt_Anim_Video, 2, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_Movie =
    declareNodeType("Movie", "children", 16, 16, 176, 160, MovieFields);

// The open entry is flagged PUSH and DO_NOT_SAVE, so it acts as a button and its state is kept out
// of saved files. It has NO_LABEL as well, which is why it comes with a tool tip.
static const FieldDeclarationEntry VideoFields[] = {
    {SFBool, "open FALSE", DO_NOT_SAVE | NO_LABEL | PUSH, nullptr, 0, "open png file sequence"},
    {SFString, "file \"\"", DISABLE, nullptr, 0, nullptr},
    {MFInt32, "frameRef []{beginGroup TRUE}", 0, nullptr, 0, nullptr},
};
// The second string equals the name of the Movie field that prompts for this type, "clip".
// Renaming either one means looking at the other.
extern constinit const NodeTypeDeclaration g_nodeType_Video =
    declareNodeType("Video", "clip", 16, 16, 176, 144, VideoFields);

// The attribute block in braces belongs to the declaration text, so the quotes around an initElVal
// value have to be escaped inside the C++ string. The value must fit one element: lPoint and
// rPoint are MFVec2f, hence the two numbers 0 1.
static const FieldDeclarationEntry AudioFields[] = {
    {SFBool, "open FALSE", DO_NOT_SAVE | NO_LABEL | PUSH, nullptr, 0, "open png file sequence"},
    {SFString, "file \"\"", 0, nullptr, 0, nullptr},
    {SFBool, "mute FALSE", 0, nullptr, 0, nullptr},
    {SFFloat, "delay 0", 0, nullptr, 0, nullptr},
    {SFBool, "videoSync TRUE", 0, nullptr, 0, nullptr},
    {MFVec2f, "lPoint []{beginGroup TRUE initElVal \"0 1\"}", SAME_AS_LAST, nullptr, 0, nullptr},
    {MFVec2f, "rPoint []{beginGroup TRUE initElVal \"0 1\"}", SAME_AS_LAST, nullptr, 0, nullptr},
    {MFInt32, "frameRef []{beginGroup TRUE}", 0, nullptr, 0, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_Audio =
    declareNodeType("Audio", "soundTrack", 16, 16, 112, 192, AudioFields);

// The defaults describe a single cycle of one second that began at time 0. For a cycleInterval of
// 4 and a startTime of 10, time 11 gives a fraction_changed of 0.25, since one of the four seconds
// has passed.
static const FieldDeclarationEntry TimeSensorFields[] = {
    {SFTime, "cycleInterval 1", 0, nullptr, 0, nullptr},
    {SFBool, "enabled TRUE", 0, nullptr, 0, nullptr},
    {SFBool, "loop FALSE", 0, nullptr, 0, nullptr},
    {SFTime, "startTime 0", 0, nullptr, 0, nullptr},
    {SFTime, "stopTime 0", 0, nullptr, 0, nullptr},
    {SFTime, "cycleTime", UNWRITEABLE, nullptr, 0, nullptr},
    {SFFloat, "fraction_changed", UNWRITEABLE, nullptr, 0, nullptr},
    {SFBool, "isActive", UNWRITEABLE, nullptr, 0, nullptr},
    {SFTime, "time", UNWRITEABLE, nullptr, 0, nullptr},
    {MFNode, "children []", 0, nullptr, 0, nullptr},
    {SFNode, "on_fraction_changed NULL", 0, prompt_MemberFunction, 1, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_TimeSensor =
    declareNodeType("TimeSensor", "children", 16, 16, 112, 112, TimeSensorFields);

// The set_fraction entry is the counterpart of an output: it is UNREADABLE, an event input, and so
// has no default either. The keyValue type must be the array form of the value_changed type, here
// MFRotation and SFRotation, because an output value is computed between two neighbouring
// elements.
static const FieldDeclarationEntry OrientationInterpolatorFields[] = {
    {SFFloat, "set_fraction", UNREADABLE, nullptr, 0, nullptr},
    {MFFloat, "key []{beginGroup TRUE}", 0, nullptr, 0, nullptr},
    {MFRotation, "keyValue []", 0, nullptr, 0, nullptr},
    {SFRotation, "value_changed", UNWRITEABLE, nullptr, 0, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_OrientationInterpolator =
    declareNodeType("OrientationInterpolator", "children", 16, 16, 96, 144, OrientationInterpolatorFields);

// The key and keyValue arrays are read in parallel, one position for each key, with the keys in
// ascending order. With keys 0 and 1 and positions 0 0 0 and 4 0 0, a set_fraction of 0.25 gives 1
// 0 0.
static const FieldDeclarationEntry PositionInterpolatorFields[] = {
    {SFFloat, "set_fraction", UNREADABLE, nullptr, 0, nullptr},
    {MFFloat, "key []{beginGroup TRUE}", 0, nullptr, 0, nullptr},
    {MFVec3f, "keyValue []", 0, nullptr, 0, nullptr},
    {SFVec3f, "value_changed", UNWRITEABLE, nullptr, 0, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_PositionInterpolator =
    declareNodeType("PositionInterpolator", "children", 16, 16, 112, 144, PositionInterpolatorFields);

// Unlike the interpolators, the input is called frame and the output pos, so code that looks for
// set_fraction or value_changed by name does not find them here.
static const FieldDeclarationEntry NurbsTrackFields[] = {
    {SFFloat, "frame", UNREADABLE, nullptr, 0, nullptr},
    {MFFloat, "key []{beginGroup TRUE}", 0, nullptr, 0, nullptr},
    {MFVec3f, "keyValue []{beginGroup TRUE}", 0, nullptr, 0, nullptr},
    {MFInt32, "dim []{beginGroup TRUE}", 0, nullptr, 0, nullptr},
    {SFVec3f, "pos", UNWRITEABLE, nullptr, 0, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_NurbsTrack =
    declareNodeType("NurbsTrack", "children", 16, 16, 112, 144, NurbsTrackFields);

static const FieldDeclarationEntry ScalarInterpolatorFields[] = {
    {SFFloat, "set_fraction", UNREADABLE, nullptr, 0, nullptr},
    {MFFloat, "key []{beginGroup TRUE}", 0, nullptr, 0, nullptr},
    {MFFloat, "keyValue []", 0, nullptr, 0, nullptr},
    {SFFloat, "value_changed", UNWRITEABLE, nullptr, 0, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_ScalarInterpolator =
    declareNodeType("ScalarInterpolator", "children", 16, 16, 112, 160, ScalarInterpolatorFields);

static const FieldDeclarationEntry PosCompensatorFields[] = {
    {MFVec2f, "moment []{beginGroup TRUE}", 0, nullptr, 0, nullptr},
    {MFVec3f, "relPos []", 0, nullptr, 0, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_PosCompensator =
    declareNodeType("PosCompensator", "children", 16, 16, 112, 96, PosCompensatorFields);

// No entry is flagged as an event input or output, so this table does not offer the set_fraction
// and value_changed pair of the other interpolators. The selectShort and snapTwin states are left
// out of saved files, while the other switches are kept.
static const FieldDeclarationEntry NikInterpolatorFields[] = {
    {SFBool, "selectShort FALSE", DO_NOT_SAVE, nullptr, 0, nullptr},
    {SFBool, "calcLongOnly FALSE", 0, nullptr, 0, nullptr},
    {SFBool, "snapTwin FALSE", DO_NOT_SAVE | PUSH, nullptr, 0, nullptr},
    {SFBool, "autoBeginTwin FALSE", 0, nullptr, 0, nullptr},
    {SFBool, "autoEndTwin TRUE", 0, nullptr, 0, nullptr},
    {SFBool, "autoStraightShort TRUE", 0, nullptr, 0, nullptr},
    {MFFloat, "key []", 0, nullptr, 0, nullptr},
    {MFVec3f, "keyValue []", 0, nullptr, 0, nullptr},
    {MFFloat, "weight []", 0, nullptr, 0, nullptr},
    {MFFloat, "knot []", 0, nullptr, 0, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_NikInterpolator =
    declareNodeType("NikInterpolator", "children", 16, 16, 96, 160, NikInterpolatorFields);

static const FieldDeclarationEntry ColorInterpolatorFields[] = {
    {SFFloat, "set_fraction", UNREADABLE, nullptr, 0, nullptr},
    {MFFloat, "key []{beginGroup TRUE}", 0, nullptr, 0, nullptr},
    {MFColor, "keyValue []", 0, nullptr, 0, nullptr},
    {SFColor, "value_changed", UNWRITEABLE, nullptr, 0, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_ColorInterpolator =
    declareNodeType("ColorInterpolator", "children", 16, 16, 80, 144, ColorInterpolatorFields);

// Here value_changed is itself an array, so keyValue holds a full set of points for each key, one
// set after another. Two keys for a shape of four points need 2 * 4 = 8 entries, and the first
// four belong to the first key.
static const FieldDeclarationEntry CoordinateInterpolatorFields[] = {
    {SFFloat, "set_fraction", UNREADABLE, nullptr, 0, nullptr},
    {MFFloat, "key []", 0, nullptr, 0, nullptr},
    {MFVec3f, "keyValue []", 0, nullptr, 0, nullptr},
    {MFVec3f, "value_changed", UNWRITEABLE, nullptr, 0, nullptr},
};
extern constinit const NodeTypeDeclaration g_nodeType_CoordinateInterpolator =
    declareNodeType("CoordinateInterpolator", "children", 16, 16, 96, 160, CoordinateInterpolatorFields);

// Reuses the field array of CoordinateInterpolator, because normals are also MFVec3f values with
// one set for each key. A change to that array changes both node types.
extern constinit const NodeTypeDeclaration g_nodeType_NormalInterpolator =
    declareNodeType("NormalInterpolator", "children", 16, 16, 80, 160, CoordinateInterpolatorFields);
