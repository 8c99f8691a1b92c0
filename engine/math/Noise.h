#pragma once

namespace engine {

// Gradient (Perlin) noise over a fixed permutation of our own, so values are the same on
// every run and machine. Periodic with period 256 on each axis.
namespace Noise {

// Signed noise, about [-1, 1], 0 on integer lattice points.
float Perlin(float x, float y);
float Perlin(float x, float y, float z);

// Sum of octaves, each at double the frequency and persistence times the amplitude,
// normalised back to about [-1, 1].
float Fractal(float x, float y, int octaves, float persistence = 0.5f);

}  // namespace Noise

}  // namespace engine
