#pragma once

// The ":/PrePlan/..." button pictures of the plan tiles live in a Qt resource
// compiled into the module; this registers it (once) before first use.
void EnsurePrePlanArt();
