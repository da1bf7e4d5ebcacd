// Hands the fragment shader the coordinates of the four neighbouring texels.
varying vec2 left, right, up, down;

void main() {
  vec2 at = gl_MultiTexCoord0.st;
  const float texel = 1.0 / 256.0;
  left = at - vec2(texel, 0.0);
  right = at + vec2(texel, 0.0);
  up = at - vec2(0.0, texel);
  down = at + vec2(0.0, texel);
  gl_TexCoord[0] = gl_MultiTexCoord0;
  gl_Position = ftransform();
}
