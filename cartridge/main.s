; Tavik's own demo cartridge. Board 1 (serial bank register) with 128 KiB of
; program ROM, 32 KiB of character ROM in 4 KiB banks and 8 KiB of battery
; RAM for the high-score table.
;
; The NMI owns the PPU and the board while the picture is on: the main
; program leaves its sprites, PPU writes and bank wishes in RAM, sets
; nmi_ready and waits; the NMI shows them, plays the music and, on screens
; with a status bar, waits for the sprite-0 hit to scroll the rest. To draw a
; whole screen the main program sets ppu_off, turns the picture off and
; writes the PPU itself; the NMI then only plays the music.

.include "nes.inc"
.include "tiles.inc"
.include "font.inc"

.segment "HEADER"
  .byte "NES", $1A
  .byte 8                       ; 16 KiB program banks
  .byte 4                       ; 8 KiB character banks
  .byte $13                     ; board 1, battery RAM, vertical mirroring
  .byte $00
  .res 8, 0

SCREEN_TITLE    = 0
SCREEN_PLAY     = 1
SCREEN_PALETTE  = 2
SCREEN_EMPHASIS = 3
SCREEN_BANKS    = 4
SCREEN_ENTRY    = 5

.segment "ZEROPAGE"
frame_count: .res 1
nmi_ready:   .res 1
ppu_off:     .res 1
ppu_ctrl:    .res 1
ppu_mask:    .res 1
split_on:    .res 1             ; wait for the sprite-0 hit, then scroll by split_x
split_x:     .res 1
split_ctrl:  .res 1             ; PPUCTRL below the split (its nametable bit)
banks_dirty: .res 1
chr0_bank:   .res 1             ; the 4 KiB character bank at $0000
prg_bank:    .res 1             ; the 16 KiB program bank at $8000
pad:         .res 1
pad_new:     .res 1             ; buttons pressed since the last frame
screen:      .res 1
vbuf_pos:    .res 1
ptr:         .res 2
tmp:         .res 4
attr_work:   .res 4             ; attr_set's own

.segment "OAM"
oam: .res 256

.segment "BSS"
; PPU writes for the next NMI: address high, low, count, bytes; high 0 ends.
vbuf:        .res 160
pal_cur:     .res 32            ; what the palette holds
attr_shadow: .res 64            ; nametable 0's attributes while a screen is drawn

.segment "CODE"

.proc reset
  ldx #$40
  stx APU_FRAME                 ; no frame interrupt
  ldx #$FF
  txs
  inx
  stx PPUCTRL
  stx PPUMASK
  stx DMC_FREQ                  ; no DMC interrupt
  bit PPUSTATUS
vblank1:
  bit PPUSTATUS
  bpl vblank1
  txa
clear:
  sta $0000,x
  sta $0100,x
  sta $0300,x
  sta $0400,x
  sta $0500,x
  sta $0600,x
  sta $0700,x
  inx
  bne clear
  jsr hide_sprites
vblank2:
  bit PPUSTATUS
  bpl vblank2

  jsr board_init
  jsr scores_load
  jsr music_init
  lda #CTRL_NMI | CTRL_TALL
  sta ppu_ctrl
  sta PPUCTRL
  lda #SCREEN_TITLE
  jsr enter_screen
main_loop:
  jsr read_pad
  lda pad_new
  and #PAD_SELECT
  beq update
  ldx screen
  lda next_screen,x
  bmi update
  jsr enter_screen
  jmp main_loop
update:
  ldx screen
  lda screen_update_lo,x
  sta ptr
  lda screen_update_hi,x
  sta ptr + 1
  jsr jump_ptr
  jsr wait_frame
  jmp main_loop
.endproc

; Select's order; the name entry cannot be left with it.
next_screen:
  .byte SCREEN_PLAY, SCREEN_PALETTE, SCREEN_EMPHASIS, SCREEN_BANKS, SCREEN_TITLE, $FF
screen_init_lo:
  .lobytes title_init, play_init, palette_init, emphasis_init, banks_init, entry_init
screen_init_hi:
  .hibytes title_init, play_init, palette_init, emphasis_init, banks_init, entry_init
screen_update_lo:
  .lobytes title_update, play_update, palette_update, emphasis_update, banks_update, entry_update
screen_update_hi:
  .hibytes title_update, play_update, palette_update, emphasis_update, banks_update, entry_update

jump_ptr:
  jmp (ptr)

; Hands the frame to the NMI and waits until it has been shown.
.proc wait_frame
  lda #1
  sta nmi_ready
wait:
  lda nmi_ready
  bne wait
  rts
.endproc

; Draws screen A with the picture off, then shows it.
.proc enter_screen
  pha
  jsr wait_frame
  lda #1
  sta ppu_off
  lda #0
  sta PPUMASK
  sta split_on
  bit PPUSTATUS                 ; address latch to its first write
  sta vbuf_pos
  sta vbuf
  jsr hide_sprites
  jsr reset_banks
  jsr clear_nametables
  lda #0
  jsr attr_clear
  lda #CTRL_NMI | CTRL_TALL
  sta ppu_ctrl
  lda #MASK_SHOW
  sta ppu_mask
  pla
  sta screen
  tax
  lda screen_init_lo,x
  sta ptr
  lda screen_init_hi,x
  sta ptr + 1
  jsr jump_ptr
  lda #1                        ; ready before the PPU is handed back, so that
  sta nmi_ready                 ; the first frame shown has its sprites
  lda #0
  sta ppu_off
wait:
  lda nmi_ready
  bne wait
  rts
.endproc

.proc nmi
  pha
  txa
  pha
  tya
  pha
  lda ppu_off
  bne music
  lda nmi_ready
  beq scroll                    ; the main program is late: show the last frame again
  lda #0
  sta OAMADDR
  lda #>oam
  sta OAMDMA
  bit PPUSTATUS                 ; address latch to its first write
  jsr flush_vbuf
  jsr apply_banks
  lda #0
  sta nmi_ready
scroll:
  lda ppu_mask
  sta PPUMASK
  bit PPUSTATUS
  lda #0
  sta PPUSCROLL
  sta PPUSCROLL
  lda ppu_ctrl
  sta PPUCTRL
music:
  jsr music_update
  lda ppu_off
  bne done
  lda split_on
  beq done
  jsr wait_split
done:
  inc frame_count
  pla
  tay
  pla
  tax
  pla
  rti
.endproc

; Waits for the sprite-0 hit of this frame (the last frame's flag first
; clears at the pre-render line), then scrolls the rest of the picture.
; Gives up after about a frame either way, so a missing hit costs a still
; playfield, never a hang.
.proc wait_split
  ldx #0
  ldy #8
old_hit:
  bit PPUSTATUS
  bvc new_hit
  dex
  bne old_hit
  dey
  bne old_hit
  rts
new_hit:
  ldx #0
  ldy #8
wait:
  bit PPUSTATUS
  bvs split
  dex
  bne wait
  dey
  bne wait
  rts
split:
  lda split_x
  sta PPUSCROLL
  lda #0                        ; (the vertical scroll only counts from the next frame)
  sta PPUSCROLL
  lda split_ctrl
  sta PPUCTRL
  rts
.endproc

irq:
  rti

.proc flush_vbuf
  ldx #0
entry:
  lda vbuf,x
  beq done
  sta PPUADDR
  lda vbuf + 1,x
  sta PPUADDR
  ldy vbuf + 2,x
  inx
  inx
  inx
copy:
  lda vbuf,x
  sta PPUDATA
  inx
  dey
  bne copy
  jmp entry
done:
  lda #0
  sta vbuf_pos
  sta vbuf
  rts
.endproc

; Starts a vbuf entry: A = address high, X = low, Y = count. Returns the
; index of its first data byte in X; close it with vbuf_close.
.proc vbuf_open
  pha
  txa
  ldx vbuf_pos
  sta vbuf + 1,x
  pla
  sta vbuf,x
  tya
  sta vbuf + 2,x
  inx
  inx
  inx
  rts
.endproc

; Ends the vbuf entry whose next free index is X.
.proc vbuf_close
  lda #0
  sta vbuf,x
  stx vbuf_pos
  rts
.endproc

; Queues the whole palette.
.proc queue_palette
  lda #$3F
  ldx #$00
  ldy #32
  jsr vbuf_open
  ldy #0
copy:
  lda pal_cur,y
  sta vbuf,x
  inx
  iny
  cpy #32
  bne copy
  jmp vbuf_close
.endproc

; Bank wishes made while the picture is on take effect at the next NMI.
.proc apply_banks
  lda banks_dirty
  beq done
  jsr write_banks
  lda #0
  sta banks_dirty
done:
  rts
.endproc

.proc write_banks
  lda chr0_bank
  MMC_WRITE MMC_CHR0
  lda prg_bank                  ; bit 4 clear: battery RAM enabled
  MMC_WRITE MMC_PRG
  rts
.endproc

.proc board_init
  lda #$80                      ; reset the serial register
  sta MMC_CONTROL
  lda #$1E                      ; 4 KiB character banks, $C000 fixed, vertical mirroring
  MMC_WRITE MMC_CONTROL
  lda #1
  MMC_WRITE MMC_CHR1
  ; fall through: character bank 0 and program bank 0
.endproc
.proc reset_banks
  lda #0
  sta chr0_bank
  sta prg_bank
  sta banks_dirty
  jmp write_banks
.endproc

; Reads pad 1 into pad and pad_new. Reads until two agree: a DMC fetch
; during a read can swallow a bit.
.proc read_pad
  lda pad
  sta tmp + 2
again:
  jsr read_pad_once
  sta tmp + 3
  jsr read_pad_once
  cmp tmp + 3
  bne again
  sta pad
  eor tmp + 2
  and pad
  sta pad_new
  rts
.endproc

.proc read_pad_once
  lda #1
  sta JOY1
  lda #0
  sta JOY1
  ldx #8
bits:
  lda JOY1
  lsr a
  rol tmp + 1
  dex
  bne bits
  lda tmp + 1
  rts
.endproc

.proc hide_sprites
  lda #$FF
  ldx #0
loop:
  sta oam,x
  inx
  bne loop
  rts
.endproc

; Fills both nametables and their attributes with 0.
.proc clear_nametables
  lda #$20
  sta PPUADDR
  lda #$00
  sta PPUADDR
  ldy #8
  tax
loop:
  sta PPUDATA
  inx
  bne loop
  dey
  bne loop
  rts
.endproc

; Writes the PPU list at ptr (see PPU_TEXT and PPU_RUN) with the picture off.
.proc draw_list
entry:
  ldy #0
  lda (ptr),y
  beq done
  sta PPUADDR
  iny
  lda (ptr),y
  sta PPUADDR
  iny
  lda (ptr),y
  iny
  tax
  bmi run
copy:
  lda (ptr),y
  sta PPUDATA
  iny
  dex
  bne copy
  beq next
run:
  txa
  and #$7F
  tax
  lda (ptr),y
  iny
fill:
  sta PPUDATA
  dex
  bne fill
next:
  tya
  clc
  adc ptr
  sta ptr
  bcc entry
  inc ptr + 1
  bne entry
done:
  rts
.endproc

; Loads the 32 colours at ptr, with the picture off.
.proc load_palette
  ldy #31
copy:
  lda (ptr),y
  sta pal_cur,y
  dey
  bpl copy
  lda #$3F
  sta PPUADDR
  lda #$00
  sta PPUADDR
  ldx #0
write:
  lda pal_cur,x
  sta PPUDATA
  inx
  cpx #32
  bne write
  rts
.endproc

.proc attr_clear
  ldx #63
loop:
  sta attr_shadow,x
  dex
  bpl loop
  rts
.endproc

; Gives the 16x16 block at column X, row Y (in blocks) palette A.
.proc attr_set
  and #3
  sta attr_work                 ; palette
  lda #3
  sta attr_work + 1             ; mask
  txa
  lsr a
  sta attr_work + 2
  tya
  and #$FE
  asl a
  asl a
  ora attr_work + 2
  sta attr_work + 2             ; attribute byte
  txa
  and #1
  sta attr_work + 3
  tya
  and #1
  asl a
  ora attr_work + 3
  asl a                         ; the block's bit pair
  tax
  beq put
shift:
  asl attr_work
  asl attr_work + 1
  dex
  bne shift
put:
  ldx attr_work + 2
  lda attr_work + 1
  eor #$FF
  and attr_shadow,x
  ora attr_work
  sta attr_shadow,x
  rts
.endproc

; Writes the attribute shadow to nametable 0, with the picture off.
.proc attr_upload
  lda #$23
  sta PPUADDR
  lda #$C0
  sta PPUADDR
  ldx #0
loop:
  lda attr_shadow,x
  sta PPUDATA
  inx
  cpx #64
  bne loop
  rts
.endproc

; Two ASCII hex digits of A: high in A, low in X.
.proc hex_digits
  pha
  and #$0F
  tax
  lda hex_chars,x
  tax
  pla
  lsr a
  lsr a
  lsr a
  lsr a
  tay
  lda hex_chars,y
  rts
.endproc

hex_chars: .byte "0123456789ABCDEF"

.include "banks.s"
.include "title.s"
.include "play.s"
.include "scores.s"
.include "entry.s"
.include "palette.s"
.include "emphasis.s"
.include "music.s"
.include "chr.s"

; Every program bank ends in this: whichever pair of banks the board shows
; at power-on, the reset vector lands here, and the $FF write to a board
; register resets it to a fixed last bank at $C000 before the jump.
.macro RESET_STUB
  .local start
start:
  sei
  ldx #$FF
  txs
  stx MMC_CONTROL
  jmp reset
  .res $1A - (* - start), $FF
  .addr nmi, start, irq
.endmacro

.segment "STUB0"
  RESET_STUB
.segment "STUB1"
  RESET_STUB
.segment "STUB2"
  RESET_STUB
.segment "STUB3"
  RESET_STUB
.segment "STUB4"
  RESET_STUB
.segment "STUB5"
  RESET_STUB
.segment "STUB6"
  RESET_STUB
.segment "STUB7"
  RESET_STUB
