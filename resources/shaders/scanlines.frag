// Dark gaps between the console's lines, as on a tube screen. Each line is
// sampled at its centre so the gap does not blur into the next line.
uniform sampler2D frame;

void main() {
  float line = gl_TexCoord[0].t * 256.0;
  vec2 at = vec2(gl_TexCoord[0].s, (floor(line) + 0.5) / 256.0);
  vec3 colour = texture2D(frame, at).rgb;
  float gap = fract(line) < 0.5 ? 1.0 : 0.5;
  gl_FragColor = vec4(colour * gap, 1.0);
}
