#include "campaign/flow.h"

FlowState flow;
