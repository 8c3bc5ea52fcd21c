// The property-function stage of the name resolver.
#pragma once

namespace ombrel {

struct TNameFrame;

bool CompilePropertyCall(TNameFrame& frame);

}  // namespace ombrel
