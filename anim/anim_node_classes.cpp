/*
 * Hands the animation node classes to the factory by type, one template call per class, which is
 * why the headers defining them are included here. No static object does this on its own: the
 * classes are registered when registerAnimNodeClasses is called, so that call must come before the
 * factory is asked for them.
 */
#include "anim/anim_node_classes.h"

#include "anim/accelerators.h"
#include "anim/anim.h"
#include "anim/drivers.h"
#include "anim/model_morpher.h"
#include "anim/model_sequence.h"
#include "anim/morph_part.h"
#include "anim/nik_interpolator.h"
#include "anim/path_tracks.h"
#include "anim/pos_compensator.h"
#include "anim/tracks.h"
#include "core/node_factory.h"

void registerAnimNodeClasses() {
  registerNodeClass<Anim>();
  registerNodeClass<PositionInterpolator>();
  registerNodeClass<OrientationInterpolator>();
  registerNodeClass<CameraSelector>();
  registerNodeClass<RotAccelerator>();
  registerNodeClass<PosCompensator>();
  registerNodeClass<ModelSequence>();
  registerNodeClass<ModelMorpher>();
  registerNodeClass<MorphPart>();
  registerNodeClass<FloatAccelerator>();
  registerNodeClass<PosAccelerator>();
  registerNodeClass<AnimByAnkle>();
  registerNodeClass<AnimByWrist>();
  registerNodeClass<RotFilter>();
  registerNodeClass<RotMult>();
  registerNodeClass<CCPath>();
  registerNodeClass<NurbsTrack>();
  registerNodeClass<NikInterpolator>();
}
