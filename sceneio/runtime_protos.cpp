/*
 * Builds the text of PROTO declarations for eight node types, with their behaviour written as
 * scripts inside that text. A constant table ties a node type to its PROTO name and to the
 * function that makes its text, and the lookups by type go through it. nodeTypesBelow gathers the
 * type ids in use, and runtimeProtoTexts turns such a set into declarations. The text, name and
 * field queries must be given the same RuntimeProtoChoice, or the names and fields would not fit
 * the PROTOs written.
 */
#include "sceneio/runtime_protos.h"

#include <iterator>
#include <unordered_set>

#include "core/field.h"
#include "core/node.h"
#include "core/node_type_ids.h"

// The scripts are written inside a double-quoted url: they use no double
// quote and no backslash.

namespace {

// [SECTION] Script texts

// One accelerator phase: the distance covered t seconds after its delay,
// accelerating at a for attack seconds, steady for sustain seconds, then
// slowing to rest over decay seconds.
constexpr const char* kPhaseDistance = R"(function phaseDistance(t, a, attack, sustain, decay){
	if(t<attack) return a*0.5*t*t;
	var s=a*0.5*attack*attack;
	t-=attack;
	if(t<sustain) return s+a*attack*t;
	s+=a*attack*sustain;
	t-=sustain;
	if(!(decay>0)) return s;
	var r=t>decay?0:decay-t;
	var d=a*attack/decay;
	return s+d*0.5*decay*decay-d*0.5*r*r;
}
function phaseAt(time, i){
	var t=time-delay[i];
	if(!(t>0)) return 0;
	return phaseDistance(t, accelerate[i], attack[i], sustain[i], decay[i]);
}
)";

// Ties the script's phase arrays to those of the interface. phaseAt reads these five by name and
// takes entry i of each as one phase, so the names must stay the ones used in kPhaseDistance.
constexpr const char* kAcceleratorPhases = R"(field MFFloat delay IS delay
field MFFloat accelerate IS accelerate
field MFFloat attack IS attack
field MFFloat sustain IS sustain
field MFFloat decay IS decay
)";

// The shared start of the three accelerator interfaces; the caller adds its own outputs and the
// closing bracket. The defaults describe one phase: 2 * 0.5 * 0.5 * 0.5 = 0.25 covered in the
// attack, nothing in the sustain, then 1/3 * 0.5 * 9 = 1.5 in the decay, so it comes to rest at
// 1.75 after 3.5 seconds.
constexpr const char* kAcceleratorInterface = R"(eventIn SFFloat set_fraction
eventOut SFFloat fraction_changed
field SFFloat fracMult 1
field MFFloat delay [0]
field MFFloat accelerate [2]
field MFFloat attack [.5]
field MFFloat sustain [0]
field MFFloat decay [3]
)";

constexpr const char* kAcceleratorScriptHead = R"(Script {
directOutput TRUE
eventIn SFFloat set_fraction IS set_fraction
eventOut SFFloat fraction_changed IS fraction_changed
field SFFloat fracMult IS fracMult
)";

// Joins the pieces in the order the syntax needs: the interface, the Script with its fields, then
// the url. A field that the script reads must be declared in the interface and tied by IS in the
// Script, so a new one needs both lines.
String floatAccelerator() {
  String text = "PROTO FloatAccelerator [\n";
  text += kAcceleratorInterface;
  text += R"(eventOut SFFloat value_changed
eventOut SFFloat negValue_changed
field SFFloat init 0
field SFFloat addToNegValue 0
]{
)";
  text += kAcceleratorScriptHead;
  text += kAcceleratorPhases;
  // The quote opened after url stays open through kPhaseDistance and closes after set_fraction, so
  // a double quote in a piece between them would end the script early.
  text += R"(eventOut SFFloat value_changed IS value_changed
eventOut SFFloat negValue_changed IS negValue_changed
field SFFloat init IS init
field SFFloat addToNegValue IS addToNegValue
url "javascript:
)";
  text += kPhaseDistance;
  // Adds the distances of the phases to init, so phases may overlap in time. The length of delay
  // sets how many phases run, and the other phase arrays need as many entries. With the defaults,
  // fraction 1 gives 0.25 + 1.5 - 1/6 * 2.5 * 2.5, about 0.708, and negValue_changed is about
  // -0.708. fraction_changed passes the fraction on unscaled.
  text += R"(function set_fraction(f, t){
	var time=f*fracMult, v=init;
	for(var i=0;i<delay.length;i++) v+=phaseAt(time, i);
	value_changed=v;
	negValue_changed=-v+addToNegValue;
	fraction_changed=f;
}
"
}
}
)";
  return text;
}

// Built like floatAccelerator, but with a vector value and a direction for each phase. The
// Script's opening is written out here, without the directOutput line that kAcceleratorScriptHead
// has.
String posAccelerator() {
  String text = "PROTO PosAccelerator [\n";
  text += kAcceleratorInterface;
  text += R"(eventOut SFVec3f value_changed
field SFVec3f init 0 0 0
field MFVec3f direction [1 0 0]
]{
Script {
eventIn SFFloat set_fraction IS set_fraction
eventOut SFFloat fraction_changed IS fraction_changed
field SFFloat fracMult IS fracMult
)";
  text += kAcceleratorPhases;
  text += R"(eventOut SFVec3f value_changed IS value_changed
field SFVec3f init IS init
field MFVec3f direction IS direction
url "javascript:
)";
  text += kPhaseDistance;
  // A phase moves the value along its own direction, which is not normalized, so the length of the
  // direction scales the distance: 1.75 along 0 2 0 moves by 3.5. direction needs an entry for
  // each entry of delay.
  text += R"(function set_fraction(f, t){
	var time=f*fracMult, v=new SFVec3f(init.x, init.y, init.z);
	for(var i=0;i<delay.length;i++) v=v.add(direction[i].multiply(phaseAt(time, i)));
	value_changed=v;
	fraction_changed=f;
}
"
}
}
)";
  return text;
}

String rotAccelerator() {
  // The PROTO's name has a leading P that the node type's id lacks; the table entry must carry the
  // same spelling, as runtimeProtoName hands it out.
  String text = "PROTO PRotAccelerator [\n";
  text += kAcceleratorInterface;
  text += R"(eventOut SFRotation value_changed
field SFRotation init 0 0 1 0
field MFVec3f axis [0 0 1]
]{
)";
  text += kAcceleratorScriptHead;
  text += kAcceleratorPhases;
  text += R"(eventOut SFRotation value_changed IS value_changed
field SFRotation init IS init
field MFVec3f axis IS axis
url "javascript:
)";
  text += kPhaseDistance;
  // Here the distance of a phase is an angle in radians about its axis. The turns are multiplied
  // on in phase order, and since rotations do not commute, reordering the phases changes the
  // result. A phase at distance 0, such as one whose delay has not passed, is skipped and its axis
  // is not normalized.
  text += R"(function set_fraction(f, t){
	var time=f*fracMult, r=new SFRotation(init.x, init.y, init.z, init.angle);
	for(var i=0;i<delay.length;i++){
		var d=phaseAt(time, i);
		if(d!=0) r=r.multiply(new SFRotation(axis[i].normalize(), d));
	}
	value_changed=r;
	fraction_changed=f;
}
"
}
}
)";
  return text;
}

// The path: the point at the fraction of the chain's length is carried
// through every segment's bend, last segment first, then stood up (90
// degrees about x), turned by orientation and moved to location.
constexpr const char* kCCPath = R"(PROTO CCPath [
eventIn SFFloat set_fraction
eventOut SFFloat fraction_changed
field SFVec3f location 0 0 0
exposedField SFRotation orientation 0 1 0 0
field MFFloat curve []
field MFFloat distance []
field MFFloat zAngle []
eventOut SFRotation rot_changed
eventOut SFVec3f pos_changed
]{
Script {
eventIn SFFloat set_fraction IS set_fraction
eventOut SFFloat fraction_changed IS fraction_changed
field SFVec3f location IS location
field SFRotation orientation IS orientation
field MFFloat curve IS curve
field MFFloat distance IS distance
field MFFloat zAngle IS zAngle
eventOut SFRotation rot_changed IS rot_changed
eventOut SFVec3f pos_changed IS pos_changed
url "javascript:
function bend(s, y0, y1, angle, yAngle){
	var p=new SFRotation(0, 1, 0, yAngle).multVec(s.p);
	var d=y1-y0;
	if(d==0){
		p.y-=y0;
		p=new SFRotation(0, 0, 1, angle).multVec(p);
		p.y+=y0;
	} else if(angle==0){
		s.reached=s.reached||p.y>=y0;
	} else {
		var r=d/angle;
		if(s.reached){
			var x=p.x, y=p.y;
			p.x=(x+r)*Math.cos(angle)-r-Math.sin(angle)*(y-y1);
			p.y=Math.cos(angle)*(y-y1)+y0+Math.sin(angle)*(x+r);
			s.turned+=angle;
		} else if(p.y>=y0){
			s.reached=true;
			var partial=(p.y-y0)/d*angle;
			var q=new SFRotation(0, 0, 1, partial).multVec(new SFVec3f(p.x+r, 0, p.z));
			p=new SFVec3f(q.x-r, q.y+y0, q.z);
			s.turned=partial;
		}
	}
	s.p=new SFRotation(0, -1, 0, yAngle).multVec(p);
}
function set_fraction(f, t){
	var total=0, i, k;
	for(i=0;i<distance.length;i++) total+=distance[i];
	var s=new Object();
	s.reached=false;
	s.turned=0;
	s.p=new SFVec3f(0, f*total, 0);
	var n=curve.length;
	for(var seg=n-2;seg>=1;seg--){
		var from=0, twist=0;
		for(k=0;k<seg;k++) from+=distance[k];
		for(k=0;k<=seg;k++) twist+=zAngle[k];
		bend(s, from, from+distance[seg], curve[seg+1], twist);
	}
	if(n>=2) bend(s, 0, distance[0], curve[1], zAngle[0]);
	var p=new SFRotation(1, 0, 0, Math.PI/2).multVec(s.p);
	pos_changed=orientation.multVec(p).add(location);
	rot_changed=new SFRotation(0, -1, 0, s.turned).multiply(orientation);
	fraction_changed=f;
}
"
}
}
)";

// An Anim: a TimeSensor played, paused and resumed by a script, which tells
// each of play and pause when the other changes. The busy flag keeps a
// handler from running inside another.
//
// Readers of the exported file link a Script's events by IS only to events of
// the interface and its fields only to fields, while play and pause are
// exposedFields. So each of them is held by the enabled field of an idle
// TimeSensor (it never starts: no loop, its start long past): the ...In sensors
// pass the instance's values on to the script by ROUTE and give it play's first
// value, the ...Out sensors take the script's values and send them on as the
// instance's. An out sensor's value never returns to the script, so no handler
// is run by its own output.
constexpr const char* kPAnim = R"(PROTO PAnim [
exposedField SFBool play FALSE
exposedField SFBool pause TRUE
exposedField SFTime period 1
eventOut SFFloat slider
field SFBool loop FALSE
exposedField MFNode children []
exposedField SFTime startTime 0
]{
Group {
children IS children
}
DEF timeSensor TimeSensor {
cycleInterval IS period
loop IS loop
startTime IS startTime
fraction_changed IS slider
}
DEF playIn TimeSensor {
enabled IS play
}
DEF pauseIn TimeSensor {
enabled IS pause
}
DEF playOut TimeSensor {
enabled IS play
}
DEF pauseOut TimeSensor {
enabled IS pause
}
DEF control Script {
directOutput TRUE
field SFNode sensor USE timeSensor
field SFNode playIn USE playIn
field SFNode playOut USE playOut
field SFNode pauseOut USE pauseOut
eventIn SFBool play
eventIn SFBool pause
field SFBool busy FALSE
url "javascript:
function initialize(){
	if(!playIn.enabled) sensor.stopTime=1;
	pauseOut.enabled=!playIn.enabled;
}
function play(v, t){
	if(busy) return;
	busy=true;
	if(v) sensor.startTime=t; else sensor.stopTime=t;
	pauseOut.enabled=!v;
	busy=false;
}
function pause(v, t){
	if(busy) return;
	busy=true;
	if(!v){
		var t2=t-sensor.fraction_changed*sensor.cycleInterval;
		sensor.stopTime=t2-1;
		sensor.startTime=t2;
	} else sensor.stopTime=t;
	playOut.enabled=!v;
	busy=false;
}
"
}
ROUTE playIn.enabled_changed TO control.play
ROUTE pauseIn.enabled_changed TO control.pause
}
)";

// The two-bone leg: the target point, taken into the pelvis frame, gives the
// knee's bend and the hip's turns; the ankle keeps the foot level with the
// world. Arguments outside acos and asin are clamped, and a target straight
// below the hip turns nothing about z.
constexpr const char* kLegSolution = R"(function clamp(v){ return v<-1?-1:v>1?1:v; }
function legSolution(val, location, L, pelvisRotation){
	var x=location.x-val.x, y=Math.abs(location.y-val.y), z=location.z-val.z;
	var distance=Math.sqrt(x*x+y*y+z*z);
	var halfKnee=L>0?Math.acos(clamp(distance*0.5/L)):0;
	var xy=Math.sqrt(x*x+y*y);
	var zHip=xy>0?-Math.asin(clamp(x/xy)):0;
	var xz=Math.sqrt(xy*xy+z*z);
	var xAng=xz>0?Math.acos(clamp(z/xz)):0;
	var xHip=-halfKnee-xAng+Math.PI/2;
	var xAnkle=-halfKnee+xAng-Math.PI/2;
	var leg=new Object();
	leg.hip=new SFRotation(1, 0, 0, xHip).multiply(new SFRotation(0, 0, 1, zHip));
	leg.knee=new SFRotation(1, 0, 0, 2*halfKnee);
	leg.ankle=pelvisRotation.inverse().multiply(new SFRotation(0, 0, -1, zHip)).multiply(new SFRotation(1, 0, 0, xAnkle));
	return leg;
}
function swivel(v, t){}
)";

// The form for a body whose pelvis pose is read from arrays of the script node, at pelvisIdx. The
// joint turns leave as eventOuts, for routes to carry on.
String animByAnkleOfParts() {
  String text = R"(PROTO AnimByAnkle [
field SFNode script NULL
field SFInt32 pelvisIdx 0
field SFInt32 hipIdx 0
field SFInt32 kneeIdx 0
field SFInt32 ankleIdx 0
eventIn SFVec3f position
field SFBool outAnkle TRUE
eventIn SFFloat swivel
field SFVec3f hipTran .077557 0 -.005738
field SFVec3f kneeTran -.001977 -.402827 .004605
field SFVec3f ankleTran -.001142 -.436121 -.007118
eventOut SFRotation hipOut
eventOut SFRotation kneeOut
eventOut SFRotation ankleOut
]{
Script {
field SFNode script IS script
field SFInt32 pelvisIdx IS pelvisIdx
eventIn SFVec3f position IS position
field SFBool outAnkle IS outAnkle
eventIn SFFloat swivel IS swivel
field SFVec3f hipTran IS hipTran
field SFVec3f ankleTran IS ankleTran
eventOut SFRotation hipOut IS hipOut
eventOut SFRotation kneeOut IS kneeOut
eventOut SFRotation ankleOut IS ankleOut
url "javascript:
)";
  // Besides the solver, kLegSolution brings the empty handler for the swivel eventIn declared
  // above, so a swivel event changes nothing.
  text += kLegSolution;
  // The target is moved and turned into the pelvis frame before solving, since hipTran is measured
  // there. The height of ankleTran serves as the length of both bones: with 0.436121, a target
  // that far from the hip gives acos(0.5), 60 degrees, and so a knee bend of 120. From 0.872242
  // on, the clamp keeps the leg straight. With outAnkle FALSE no ankle event is sent.
  text += R"(function position(val, t){
	var r=script.o[pelvisIdx];
	var leg=legSolution(r.inverse().multVec(val.subtract(script.translatePart[pelvisIdx])), hipTran, Math.abs(ankleTran.y), r);
	hipOut=leg.hip;
	kneeOut=leg.knee;
	if(outAnkle) ankleOut=leg.ankle;
}
"
}
}
)";
  return text;
}

// The form for a body made of joint nodes. It has no eventOuts: the script writes the rotations
// straight into the joints, which is what directOutput TRUE is needed for. The offsets are taken
// from the joint centers once, in initialize, so a center changed later is not followed.
String animByAnkleOfJoints() {
  String text = R"(PROTO AnimByAnkle [
field SFNode pelvis NULL
field SFNode hip NULL
field SFNode knee NULL
field SFNode ankle NULL
eventIn SFVec3f position
field SFBool outAnkle TRUE
eventIn SFFloat swivel
]{
Script {
directOutput TRUE
field SFNode pelvis IS pelvis
field SFNode hip IS hip
field SFNode knee IS knee
field SFNode ankle IS ankle
eventIn SFVec3f position IS position
field SFBool outAnkle IS outAnkle
eventIn SFFloat swivel IS swivel
field SFVec3f hipTran 0 0 0
field SFFloat kneeTran 0
field SFFloat ankleTran 0
url "javascript:
function initialize(){
	hipTran=hip.center.subtract(pelvis.center);
	kneeTran=hip.center.y-knee.center.y;
	ankleTran=knee.center.y-ankle.center.y;
}
)";
  text += kLegSolution;
  // Solves as the other form does, with the pose read from the pelvis joint. The height between
  // the knee and ankle centers is the length of both bones: centers at 0.5 and 0.1 give 0.4. hip
  // and knee are written on every position event, ankle only when outAnkle is TRUE.
  text += R"(function position(val, t){
	var r=pelvis.rotation;
	var leg=legSolution(r.inverse().multVec(val.subtract(pelvis.translation)), hipTran, Math.abs(ankleTran), r);
	hip.rotation=leg.hip;
	knee.rotation=leg.knee;
	if(outAnkle) ankle.rotation=leg.ankle;
}
"
}
}
)";
  return text;
}

// Scales the components of the incoming axis by axis, makes the result unit length again and
// multiplies the angle. With axis 0 1 0, a turn of 1 about 0.6 0.8 0 becomes a turn of 1 about 0 1
// 0. When nothing is left of the axis, z takes its place, which avoids dividing by zero; the angle
// is still passed on.
constexpr const char* kRotFilter = R"(PROTO RotFilter [
eventIn SFRotation inRot
eventOut SFRotation outRot
field SFVec3f axis 1 1 1
exposedField SFFloat angle 1
]{
Script {
eventIn SFRotation inRot IS inRot
eventOut SFRotation outRot IS outRot
field SFVec3f axis IS axis
field SFFloat angle IS angle
url "javascript:
function inRot(v, t){
	var x=axis.x*v.x, y=axis.y*v.y, z=axis.z*v.z;
	var l=Math.sqrt(x*x+y*y+z*z);
	if(l==0){x=0;y=0;z=1;l=1;}
	outRot=new SFRotation(x/l,y/l,z/l,angle*v.angle);
}
"
}
}
)";

// Keeps the last rotation of each input and sends a new product whenever either arrives. Both
// start as a turn of 0, so until the second input has spoken the first passes through unchanged.
// The product is a times b whichever came last.
constexpr const char* kRotMult = R"(PROTO RotMult [
eventIn SFRotation inA
eventIn SFRotation inB
eventOut SFRotation catenation
]{
Script {
eventIn SFRotation inA IS inA
eventIn SFRotation inB IS inB
eventOut SFRotation catenation IS catenation
field SFRotation a 0 0 1 0
field SFRotation b 0 0 1 0
url "javascript:
function inA(v, t){
	a=v;
	catenation=a.multiply(b);
}
function inB(v, t){
	b=v;
	catenation=a.multiply(b);
}
"
}
}
)";

// [SECTION] The table

struct RuntimeProto {
  // The key that the lookups compare, as an int, with the type ids passed in.
  NodeTypeId type;
  // Must equal the word after PROTO in the text, which for some types differs from the type's own
  // name.
  const char* name;
  // A plain function pointer, so the table's lambdas cannot capture anything; what varies has to
  // come in through choice.
  String (*text)(const RuntimeProtoChoice& choice);
};

// Both forms declare the same PROTO name, so one set of texts can hold only one of them.
String animByAnkle(const RuntimeProtoChoice& choice) {
  return choice.hAnim ? animByAnkleOfJoints() : animByAnkleOfParts();
}

// In the order the texts are written.
const RuntimeProto kRuntimeProtos[] = {
    {NodeTypeId::CCPath, "CCPath", [](const RuntimeProtoChoice&) { return String(kCCPath); }},
    {NodeTypeId::FloatAccelerator, "FloatAccelerator",
     [](const RuntimeProtoChoice&) { return floatAccelerator(); }},
    {NodeTypeId::PosAccelerator, "PosAccelerator",
     [](const RuntimeProtoChoice&) { return posAccelerator(); }},
    {NodeTypeId::RotAccelerator, "PRotAccelerator",
     [](const RuntimeProtoChoice&) { return rotAccelerator(); }},
    {NodeTypeId::Anim, "PAnim", [](const RuntimeProtoChoice&) { return String(kPAnim); }},
    {NodeTypeId::AnimByAnkle, "AnimByAnkle", animByAnkle},
    {NodeTypeId::RotFilter, "RotFilter", [](const RuntimeProtoChoice&) { return String(kRotFilter); }},
    {NodeTypeId::RotMult, "RotMult", [](const RuntimeProtoChoice&) { return String(kRotMult); }},
};

// Asked by both the text and the name lookup, so a PROTO left out of the text is not named either.
bool isOmitted(const RuntimeProto& proto, const RuntimeProtoChoice& choice) {
  return proto.type == NodeTypeId::Anim && !choice.animAsProto;
}

// Pairs of a type id and a field name that hold for every choice, also when Anim itself is
// omitted.
const FieldOutsideProto kFieldsOutsideProtos[] = {
    {int(NodeTypeId::RotAccelerator), "calcForReturn"},
    {int(NodeTypeId::RotAccelerator), "calcForPose"},
    {int(NodeTypeId::Anim), "zoom"},
    {int(NodeTypeId::Anim), "playFrom"},
    {int(NodeTypeId::Anim), "copy"},
    {int(NodeTypeId::Anim), "paste"},
    {int(NodeTypeId::Anim), "remove"},
    {int(NodeTypeId::AnimByAnkle), "swivel"},
};
// The interface of the parts form has no such joint fields, while the joints form declares all
// four, so these apply only without hAnim.
const FieldOutsideProto kJointFieldsOutsideProto[] = {
    {int(NodeTypeId::AnimByAnkle), "pelvis"},
    {int(NodeTypeId::AnimByAnkle), "hip"},
    {int(NodeTypeId::AnimByAnkle), "knee"},
    {int(NodeTypeId::AnimByAnkle), "ankle"},
};

// Visits every node reached through node fields, each once.
void collectTypes(Node* node, std::unordered_set<Node*>& seen, std::unordered_set<int>& types) {
  // Marking the node before going down ends the walk on a cycle and keeps a node shared by several
  // parents from being walked again.
  if (!node || !seen.insert(node).second) return;
  types.insert(node->typeId());
  for (int i = 0; i < node->fieldCount(); ++i) {
    Field* field = node->field(i);
    if (field->typeCode() == SFNode) {
      // static_cast checks nothing at run time, so the type code tested just before is what makes
      // the cast right. An empty field gives null, which the call returns from at once.
      collectTypes(static_cast<FD<Ptr<Node>, Single>*>(field)->value.get(), seen, types);
    } else if (field->typeCode() == MFNode) {
      for (const Ptr<Node>& child : static_cast<FD<Ptr<Node>, Multiple>*>(field)->value)
        collectTypes(child.get(), seen, types);
    }
  }
}

}  // namespace

// The set includes the type of root itself. The walk recurses, so its stack use grows with the
// depth of the scene.
std::unordered_set<int> nodeTypesBelow(Node& root) {
  std::unordered_set<Node*> seen;
  std::unordered_set<int> types;
  collectTypes(&root, seen, types);
  return types;
}

// Goes by the table and not by the set, so the order of the texts is fixed and a PROTO is written
// at most once. Used types without a table entry add nothing: Anim and RotMult with animAsProto
// false give RotMult alone, and an empty set gives an empty text.
String runtimeProtoTexts(const std::unordered_set<int>& usedTypes, const RuntimeProtoChoice& choice) {
  String texts;
  for (const RuntimeProto& proto : kRuntimeProtos)
    if (usedTypes.count(int(proto.type)) && !isOmitted(proto, choice)) texts += proto.text(choice);
  return texts;
}

// Null has two meanings here: the type has no PROTO at all, or the choice omits it. A name
// returned is a string literal, so the caller must not free it.
const char* runtimeProtoName(int typeId, const RuntimeProtoChoice& choice) {
  for (const RuntimeProto& proto : kRuntimeProtos)
    if (int(proto.type) == typeId) return isOmitted(proto, choice) ? nullptr : proto.name;
  return nullptr;
}

// Takes no choice, so Anim is listed even where runtimeProtoName would return null for it.
std::vector<int> runtimeProtoTypes() {
  std::vector<int> types;
  for (const RuntimeProto& proto : kRuntimeProtos) types.push_back(int(proto.type));
  return types;
}

// Starts from a copy of the common entries and appends to that, leaving the constant tables as
// they are: 8 entries with hAnim, 12 without.
std::vector<FieldOutsideProto> fieldsOutsideProtos(const RuntimeProtoChoice& choice) {
  std::vector<FieldOutsideProto> fields(std::begin(kFieldsOutsideProtos), std::end(kFieldsOutsideProtos));
  if (!choice.hAnim)
    fields.insert(fields.end(), std::begin(kJointFieldsOutsideProto), std::end(kJointFieldsOutsideProto));
  return fields;
}
