// Unsharp mask: lifts each pixel away from the mean of its four neighbours,
// undoing some of the blur of the smoothed, enlarged picture.
uniform sampler2D frame;
varying vec2 left, right, up, down;

void main() {
  const float strength = 0.8;
  vec3 centre = texture2D(frame, gl_TexCoord[0].st).rgb;
  vec3 around = texture2D(frame, left).rgb + texture2D(frame, right).rgb +
                texture2D(frame, up).rgb + texture2D(frame, down).rgb;
  vec3 colour = centre + strength * (centre - 0.25 * around);
  gl_FragColor = vec4(clamp(colour, 0.0, 1.0), 1.0);
}
