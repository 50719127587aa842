/*
 * Marks the shared filter node with the place it was opened from and uses that mark to choose the
 * next panel on ok. openTimelineFilter writes returnMode, then shows the node.
 * runTimelineFilterAction maps button actions to these openings, or to returnFromTimelineFilter,
 * which reads the mark back.
 */
#include "app/timeline_filter_commands.h"

#include "anim/anim.h"
#include "app/option_nodes.h"
#include "commands/panel_openers.h"
#include "core/selection.h"
#include "nodes/timeline_filter.h"

namespace {

// After ok: the paste or delete options again, or, from the animation menu, the selected node
// unless it is an animation (its panel stays as it is).
void returnFromTimelineFilter(const TimelineFilter& filter) {
  switch (filter.returnMode) {
    case TimelineFilter::fromPasteOptions:
      showNodeInNodePanel(g_pasteOptions.get());
      break;
    case TimelineFilter::fromDeleteOptions:
      showNodeInNodePanel(g_deleteOptions.get());
      break;
    case TimelineFilter::fromAnimationMenu:
      // With nothing selected the panel also stays as it is.
      if (Node* selected = selectedNodeIfAny(); selected && !dynamic_cast<Anim*>(selected))
        showNodeInNodePanel(selected);
      break;
    default:
      break;
  }
}

}  // namespace

void openTimelineFilter(int returnMode) {
  auto* filter = dynamic_cast<TimelineFilter*>(g_timelineFilter.get());
  if (!filter) return;
  // There is one filter node, so each opening replaces the mark of the previous one.
  filter->returnMode = returnMode;
  showNodeInNodePanel(filter);
}

void openTimelineFilterCommand() {
  openTimelineFilter(TimelineFilter::fromAnimationMenu);
}

bool runTimelineFilterAction(Node* node, int action) {
  switch (OptionAction(action)) {
    case OptionAction::pasteFilter:
      openTimelineFilter(TimelineFilter::fromPasteOptions);
      return true;
    case OptionAction::deleteFilter:
      openTimelineFilter(TimelineFilter::fromDeleteOptions);
      return true;
    case OptionAction::timelineFilterOk:
      // The action counts as handled even when the node is no timeline filter.
      if (auto* filter = dynamic_cast<TimelineFilter*>(node)) returnFromTimelineFilter(*filter);
      return true;
    default:
      return false;
  }
}
