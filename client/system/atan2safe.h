#pragma once

// The two-argument arc tangent of the model code: the angle in -pi..pi whose
// sine has the sign of a and whose cosine has the sign of b. Away from b = 0
// it goes through atan(a / b) and adds or subtracts a half turn for b < 0.
float Atan2Safe(float a, float b);
