#pragma once
#include "driver/OptionEntry.h"

struct Setting;

// Where the help lists a setting's option.
HelpGroup GroupOf(const Setting& setting);
