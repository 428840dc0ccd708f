#pragma once

namespace engine {

// Sine, arctangent and exponential that give the same bits on every machine and in every build.
// The simulation runs in lockstep and is replayed from inputs, and the C library's versions differ
// between implementations, so every simulation (and presentation) computation uses these instead.
// The results feed the state hash that peers compare: the algorithms, their constants and the
// order of every operation in det_math.cpp are fixed and must not be "improved".
//
// Accuracy: detSin is within about 6e-12 of the true sine up to |x| of about 1e5; the argument
// reduction subtracts k * 2pi once, so beyond that the error grows as about 1e-16 * |x| (1e-10 at
// a million radians) and the value loses all meaning past about 1e15. NaN and infinities give NaN.

// Sine.
double detSin(double x);
// (float) detSin((double) x).
float detSinf(float x);
// (float) detSin((double) x + pi/2), the addition done in double.
float detCosf(float x);
// Arctangent, within about 5e-11 of the true value. Infinities and magnitudes whose square
// overflows (|x| > ~1.34e154) give the same value as x = +-1e150, about 4e-11 short of +-pi/2.
double detAtan(double x);
// Angle of the vector (x, y) in (-pi, pi]; the first argument is y. (0, 0) in any signs gives 0,
// and a negative zero y counts as zero, not as below it. Both infinite, or a NaN, gives NaN.
float detAtan2(float y, float x);
// e to the power x for x in roughly [-87, 88]: larger x gives the value for 88, x below -87 gives
// exactly 0, NaN gives NaN.
float detExp(float x);
// Natural logarithm, within a few units in the last place. 0 gives -inf, +inf gives +inf, a
// negative x or NaN gives NaN; subnormal x is handled exactly.
double detLog(double x);
// x to the power y as e^(y * detLog(x)), the exponential in double over the whole double range.
// Relative error about 1e-16 * (1 + |y ln x|). As the C library: y = 0 or x = 1 gives 1 (also with
// a NaN in the other argument); x = 0 gives 0 for y > 0 and +inf for y < 0; x = +inf gives +inf
// for y > 0 and 0 for y < 0. Unlike it, a negative x gives NaN for every y: the simulation raises
// only non-negative bases.
double detPow(double x, double y);
// (float) detPow((double) x, (double) y).
float detPowf(float x, float y);

}  // namespace engine
