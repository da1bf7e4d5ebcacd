; The music: four streams of events (two pulses, triangle, drums on the
; noise channel with a sampled kick on the DMC), stepped from the NMI.
;
; A stream is bytes: a note ($00 rest, $01-$3C C2-B6) lasting the current
; length, or a command: $80+n length n rows, $C0+n instrument n, $FD return,
; $FE lo hi call, $FF lo hi jump.

TEMPO = 7                       ; frames per row

.macro NOTE_NAMES octave
  .ident(.sprintf("C%d", octave)) = (octave - 2) * 12 + 1
  .ident(.sprintf("Cs%d", octave)) = (octave - 2) * 12 + 2
  .ident(.sprintf("D%d", octave)) = (octave - 2) * 12 + 3
  .ident(.sprintf("Ds%d", octave)) = (octave - 2) * 12 + 4
  .ident(.sprintf("E%d", octave)) = (octave - 2) * 12 + 5
  .ident(.sprintf("F%d", octave)) = (octave - 2) * 12 + 6
  .ident(.sprintf("Fs%d", octave)) = (octave - 2) * 12 + 7
  .ident(.sprintf("G%d", octave)) = (octave - 2) * 12 + 8
  .ident(.sprintf("Gs%d", octave)) = (octave - 2) * 12 + 9
  .ident(.sprintf("A%d", octave)) = (octave - 2) * 12 + 10
  .ident(.sprintf("As%d", octave)) = (octave - 2) * 12 + 11
  .ident(.sprintf("B%d", octave)) = (octave - 2) * 12 + 12
.endmacro
.repeat 5, octave
  NOTE_NAMES octave + 2
.endrepeat
REST = 0

CMD_RET  = $FD
CMD_CALL = $FE
CMD_JUMP = $FF

.macro LEN rows
  .byte $80 | (rows)
.endmacro
.macro INST number
  .byte $C0 | (number)
.endmacro
.macro CALL pattern
  .byte CMD_CALL
  .word pattern
.endmacro
.macro RET
  .byte CMD_RET
.endmacro
.macro JUMP target
  .byte CMD_JUMP
  .word target
.endmacro

; Instruments: duty bits (with constant volume and the length counter
; halted), starting volume and fall per frame, both in sixteenths; for the
; triangle the volume is the linear counter's reload value.
INST_PURE = 0                   ; the opening A: half duty, steady
INST_LEAD = 1
INST_ARP  = 2
INST_BASS = 3

DRUM_HAT   = 1
DRUM_SNARE = 2
DRUM_KICK  = 3

; The kick sample: 16 x 23 + 1 bytes at rate 14 (72 cycles a bit, about
; 24.9 kHz on NTSC), about 0.12 s.
KICK_LENGTH_CODE = 23
KICK_BYTES = KICK_LENGTH_CODE * 16 + 1
KICK_BITS = KICK_BYTES * 8
KICK_RATE = 14

.segment "ZEROPAGE"
mus_ptr: .res 2
mus_tmp: .res 1

.segment "BSS"
mus_lo:        .res 4           ; where each stream goes on
mus_hi:        .res 4
mus_ret_lo:    .res 4           ; where a called pattern returns to
mus_ret_hi:    .res 4
mus_wait:      .res 4           ; rows until the next event
mus_len:       .res 4
mus_inst:      .res 4
mus_tick:      .res 1           ; frames until the next row
blip_frames:   .res 1           ; frames left of the pickup sound, which has pulse 2 meanwhile
ch_vol:        .res 4           ; pulses and noise, in sixteenths
ch_decay:      .res 4
ch_duty:       .res 2
ch_period_lo:  .res 2
ch_period_hi:  .res 2
ch_written_hi: .res 2           ; last period high byte written: rewriting it restarts the wave

.segment "CODE"

.proc music_init
  lda #$0F                      ; pulses, triangle and noise
  sta SND_CHN
  lda #$08                      ; sweep off
  sta SQ1_SWEEP
  sta SQ2_SWEEP
  lda #0
  sta DMC_RAW
  ldx #3
loop:
  lda song_lo,x
  sta mus_lo,x
  lda song_hi,x
  sta mus_hi,x
  lda #1
  sta mus_wait,x
  sta mus_len,x
  dex
  bpl loop
  lda #$FF
  sta ch_written_hi
  sta ch_written_hi + 1
  lda #1
  sta mus_tick
  rts
.endproc

; Once a frame, from the NMI.
.proc music_update
  dec mus_tick
  bne voices
  lda #TEMPO
  sta mus_tick
  ldx #3
rows:
  dec mus_wait,x
  bne held
  jsr next_event
held:
  dex
  bpl rows
voices:
  ldx #0
  jsr pulse_out
  ldx #1
  jsr pulse_out
  jsr blip_out
  ; the noise: volume only, the period was set by the drum
  lda ch_vol + 3
  lsr a
  lsr a
  lsr a
  lsr a
  ora #$30
  sta NOISE_VOL
  ldx #3
  jmp fade
.endproc

; The byte at mus_ptr, which moves on.
.proc stream_byte
  ldy #0
  lda (mus_ptr),y
  inc mus_ptr
  bne done
  inc mus_ptr + 1
done:
  rts
.endproc

; Reads stream X up to and including its next note.
.proc next_event
  lda mus_lo,x
  sta mus_ptr
  lda mus_hi,x
  sta mus_ptr + 1
read:
  jsr stream_byte
  cmp #$80
  bcc note
  cmp #$C0
  bcs not_length
  and #$3F
  sta mus_len,x
  jmp read
not_length:
  cmp #CMD_RET
  bcs flow
  and #$3F
  sta mus_inst,x
  jmp read
flow:
  bne call_or_jump
  lda mus_ret_lo,x
  sta mus_ptr
  lda mus_ret_hi,x
  sta mus_ptr + 1
  jmp read
call_or_jump:
  pha
  jsr stream_byte
  sta mus_tmp
  jsr stream_byte
  tay
  pla
  cmp #CMD_CALL
  bne jump
  lda mus_ptr
  sta mus_ret_lo,x
  lda mus_ptr + 1
  sta mus_ret_hi,x
jump:
  lda mus_tmp
  sta mus_ptr
  sty mus_ptr + 1
  jmp read
note:
  pha
  lda mus_ptr
  sta mus_lo,x
  lda mus_ptr + 1
  sta mus_hi,x
  lda mus_len,x
  sta mus_wait,x
  pla
  cpx #2
  bcc pulse_note
  beq triangle_note
  jmp drum_note
.endproc

; The pickup sound: a short rising chirp on pulse 2, over the music.
BLIP_FRAMES = 6
.proc music_blip
  lda #BLIP_FRAMES
  sta blip_frames
  rts
.endproc

.proc blip_out
  lda blip_frames
  beq done
  dec blip_frames
  asl a
  asl a
  asl a
  clc
  adc #40                       ; period 8 x frames left + 40: higher each frame
  sta SQ1_LO + 4
  lda #$B8                      ; half duty, volume 8
  sta SQ1_VOL + 4
  lda #$08
  sta SQ1_HI + 4
  lda #$FF                      ; the music rewrites its own high byte afterwards
  sta ch_written_hi + 1
done:
  rts
.endproc

; A = note, X = pulse 0 or 1.
.proc pulse_note
  asl a
  beq rest
  tay
  lda period_table - 2,y
  sta ch_period_lo,x
  lda period_table - 1,y
  sta ch_period_hi,x
  ldy mus_inst,x
  lda inst_duty,y
  sta ch_duty,x
  lda inst_volume,y
  sta ch_vol,x
  lda inst_decay,y
  sta ch_decay,x
  rts
rest:
  sta ch_vol,x
  rts
.endproc

; A = note. The note ends by itself when the linear counter runs out.
.proc triangle_note
  asl a
  beq done
  tay
  lda period_table - 2,y
  sta TRI_LO
  lda period_table - 1,y
  ora #$08
  pha
  ldy mus_inst + 2
  lda inst_volume,y
  sta TRI_LINEAR
  pla
  sta TRI_HI                    ; also reloads the linear counter
done:
  rts
.endproc

; A = drum.
.proc drum_note
  tay
  beq done
  lda drum_period - 1,y
  sta NOISE_LO
  lda #$08
  sta NOISE_HI
  lda drum_volume - 1,y
  sta ch_vol + 3
  lda drum_decay - 1,y
  sta ch_decay + 3
  lda drum_sample - 1,y
  beq done
  lda #$0F                      ; stop the sample in flight, then start it again
  sta SND_CHN
  lda #KICK_RATE
  sta DMC_FREQ
  lda #<((kick_sample - $C000) / 64)
  sta DMC_START
  lda #KICK_LENGTH_CODE
  sta DMC_LEN
  lda #$1F
  sta SND_CHN
done:
  rts
.endproc

; Writes pulse X's registers for this frame.
.proc pulse_out
  txa
  asl a
  asl a
  tay
  lda ch_vol,x
  lsr a
  lsr a
  lsr a
  lsr a
  ora ch_duty,x
  sta SQ1_VOL,y
  lda ch_period_lo,x
  sta SQ1_LO,y
  lda ch_period_hi,x
  cmp ch_written_hi,x
  beq same
  sta ch_written_hi,x
  ora #$08
  sta SQ1_HI,y
same:
  jmp fade
.endproc

; Lowers channel X's volume by its fall, down to silence.
.proc fade
  lda ch_vol,x
  sec
  sbc ch_decay,x
  bcs keep
  lda #0
keep:
  sta ch_vol,x
  rts
.endproc

.segment "RODATA"

; Timer periods of C2-B6 for the pulses: round(1789773 / (16 f)) - 1 with
; A4 = 440 Hz. The triangle sounds an octave lower for the same period.
period_table:
  .word 1709, 1613, 1523, 1437, 1356, 1280, 1208, 1140, 1076, 1016, 959, 905
  .word  854,  806,  761,  718,  678,  640,  604,  570,  538,  507, 479, 452
  .word  427,  403,  380,  359,  338,  319,  301,  284,  268,  253, 239, 225
  .word  213,  201,  189,  179,  169,  159,  150,  142,  134,  126, 119, 112
  .word  106,  100,   94,   89,   84,   79,   75,   70,   66,   63,  59,  56

;               pure  lead  arp   bass
inst_duty:   .byte $B0,  $70,  $70,  $00
inst_volume: .byte $F0,  $B0,  $60,  $38
inst_decay:  .byte $00,  $01,  $05,  $00

;                 hat   snare kick
drum_period: .byte $02,  $06,  $0B
drum_volume: .byte $60,  $A0,  $60
drum_decay:  .byte $20,  $10,  $30
drum_sample: .byte 0,    0,    1

song_lo: .lobytes song_pulse1, song_pulse2, song_triangle, song_drums
song_hi: .hibytes song_pulse1, song_pulse2, song_triangle, song_drums

; One bar of intro, A4 alone, then eight bars in A minor over and over:
; Am F C G, Am F G E, sixteen rows a bar.
song_pulse1:
  INST INST_PURE
  LEN 16
  .byte A4
@loop:
  INST INST_LEAD
  CALL melody_a
  CALL melody_b
  JUMP @loop

melody_a:
  LEN 2
  .byte A4, C5
  LEN 4
  .byte E5
  LEN 2
  .byte D5, C5, B4, C5
  LEN 6
  .byte A4
  LEN 2
  .byte F4, A4, C5
  LEN 4
  .byte F5, E5
  LEN 2
  .byte G5, E5, D5, C5, D5, E5
  LEN 8
  .byte D5
  LEN 4
  .byte B4, G4
  RET

melody_b:
  LEN 2
  .byte A4, C5
  LEN 4
  .byte E5, A5
  LEN 2
  .byte G5, E5
  LEN 4
  .byte F5
  LEN 2
  .byte E5, D5
  LEN 4
  .byte C5, A4, B4, D5, G5
  LEN 2
  .byte F5, D5
  LEN 8
  .byte E5
  LEN 4
  .byte Gs4, B4
  RET

song_pulse2:
  LEN 16
  .byte REST
  INST INST_ARP
  LEN 1
@loop:
  CALL arp_am
  CALL arp_f
  CALL arp_c
  CALL arp_g
  CALL arp_am
  CALL arp_f
  CALL arp_g
  CALL arp_e
  JUMP @loop

.macro ARPEGGIO n1, n2, n3, n4
  .repeat 4
    .byte n1, n2, n3, n4
  .endrepeat
  RET
.endmacro
arp_am: ARPEGGIO A3, C4, E4, A4
arp_f:  ARPEGGIO F3, A3, C4, F4
arp_c:  ARPEGGIO C4, E4, G4, C5
arp_g:  ARPEGGIO G3, B3, D4, G4
arp_e:  ARPEGGIO E3, Gs3, B3, E4

; Written an octave up: the triangle sounds an octave below the pulses.
song_triangle:
  LEN 16
  .byte REST
  INST INST_BASS
  LEN 2
@loop:
  CALL bass_am
  CALL bass_f
  CALL bass_c
  CALL bass_g
  CALL bass_am
  CALL bass_f
  CALL bass_g
  CALL bass_e
  JUMP @loop

; Root, root, octave, root, fifth, root, octave, fifth.
.macro BASS_BAR root, fifth, octave
  .byte root, root, octave, root, fifth, root, octave, fifth
  RET
.endmacro
bass_am: BASS_BAR A3, E4, A4
bass_f:  BASS_BAR F3, C4, F4
bass_c:  BASS_BAR C4, G4, C5
bass_g:  BASS_BAR G3, D4, G4
bass_e:  BASS_BAR E3, B3, E4

song_drums:
  LEN 16
  .byte REST
@loop:
  .repeat 7
    CALL drum_bar
  .endrepeat
  CALL drum_fill
  JUMP @loop

drum_bar:
  LEN 2
  .byte DRUM_KICK, DRUM_HAT, DRUM_SNARE, DRUM_HAT, DRUM_KICK, DRUM_HAT, DRUM_SNARE, DRUM_HAT
  RET
drum_fill:
  LEN 2
  .byte DRUM_KICK, DRUM_HAT, DRUM_SNARE, DRUM_HAT
  LEN 1
  .byte DRUM_SNARE, DRUM_SNARE, DRUM_HAT, DRUM_SNARE, DRUM_KICK, DRUM_SNARE, DRUM_SNARE, DRUM_SNARE
  RET

; The kick, made here as delta bits: a falling tone (about 160 Hz down to
; 50 Hz) whose loudness dies away, followed by the DMC's own 1-bit steps of
; two levels each, starting from level 0.
.segment "DMC"
kick_sample:
  kick_level .set 0
  kick_phase .set 0
  .repeat KICK_BYTES, byte_index
    kick_byte .set 0
    .repeat 8, bit_index
      kick_n .set byte_index * 8 + bit_index
      kick_phase .set (kick_phase + 421 - kick_n * 289 / KICK_BITS) & $FFFF
      kick_tri .set kick_phase >> 8
      .if kick_tri >= 128
        kick_tri .set 255 - kick_tri
      .endif
      kick_target .set kick_tri * 2 * (60 * (KICK_BITS - kick_n) / KICK_BITS) / 255
      .if kick_target > kick_level
        kick_byte .set kick_byte | (1 << bit_index)
        .if kick_level < 126
          kick_level .set kick_level + 2
        .endif
      .elseif kick_level > 1
        kick_level .set kick_level - 2
      .endif
    .endrepeat
    .byte kick_byte
  .endrepeat
