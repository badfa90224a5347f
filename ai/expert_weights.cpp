#include "ai/expert.h"

// Until the trainer has run: the weights training starts from.
const EXPERT_WEIGHTS kExpertTuned = kExpertStart;
