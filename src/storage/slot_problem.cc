/*
 * Lets a load or save go on unlocked only where locks are unsupported; other lock failures stop
 * it.
 */
#include "storage/slot_problem.h"

std::optional<SlotProblem> lockFailure(LockResult result) {
  switch (result) {
    case LockResult::kLocked:
    case LockResult::kUnsupported:
      return std::nullopt;
    case LockResult::kBusy:
      return SlotProblem::kFileBusy;
    case LockResult::kFailed:
      break;
  }
  return SlotProblem::kLockFailed;
}
