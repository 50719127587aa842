/*
 * Runs the touch function of each enabled, named sensor under a root whose name is among the
 * current net events.
 */
#include "script/net_touch_sensors.h"

#include "core/debug_log.h"
#include "core/multi_user_joined.h"
#include "nodes/function.h"
#include "nodes/sensors.h"
#include "sceneio/import_scene.h"
#include "script/script_entry.h"

namespace {

void fireSensor(TouchSensor& sensor) {
  auto* function = dynamic_cast<Function*>(sensor.onTouchTime.value.get());
  if (!function) return;
  // An error is only logged, so the sensors after this one still get their call.
  const ScriptCallResult result = callScriptFunction(*function);
  if (result.error)
    appendDebugLog(String("the touch function of ") + sensor.name + " ended with error " +
                   String(result.error));
}

}  // namespace

void fireNetTouchedSensors(Node* root) {
  if (!root || netEvents.count == 0) return;
  // Filled before the first script runs, so the loop's list stays fixed even if a script changes
  // the tree.
  M_<Ptr<Node>> nodes;
  collectNodesUnder(root, nodes);
  for (int i = 0; i < nodes.count; ++i) {
    auto* sensor = dynamic_cast<TouchSensor*>(nodes.data[i].get());
    if (sensor && sensor->enabled.value && sensor->name.length() && isNetEvent(sensor->name))
      fireSensor(*sensor);
  }
}
