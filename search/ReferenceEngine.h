#pragma once
#include "search/LiteralSearch.h"

// The literal search as it is: every subtree the bounds leave is walked.
class ReferenceEngine : public LiteralSearch {};
