; The title screen: the name in big letters drawn from the font, what the
; cartridge is, and the high-score table from battery RAM.

LOGO_COL = 6
LOGO_ROW = 3
SCORES_ROW = 16

.segment "BANK0"

title_palette:
  .byte $0F, $30, $10, $27,  $0F, $12, $02, $21,  $0F, $30, $10, $00,  $0F, $30, $10, $00
  .byte $0F, $30, $16, $21,  $0F, $2A, $1A, $30,  $0F, $30, $10, $00,  $0F, $30, $10, $00

title_list:
  PPU_TEXT ($2000 + 9 * 32 + 3), "TAVIK'S OWN DEMO CARTRIDGE"
  PPU_TEXT ($2000 + 11 * 32 + 3), "6502 ASSEMBLY, BUILT FROM"
  PPU_TEXT ($2000 + 12 * 32 + 3), "SOURCE WITH THE EMULATOR"
  PPU_TEXT ($2000 + 14 * 32 + 10), "HIGH SCORES"
  PPU_TEXT ($2000 + 23 * 32 + 6), "START   PLAY"
  PPU_TEXT ($2000 + 25 * 32 + 6), "SELECT  NEXT SCREEN"
  PPU_RUN $23C1, 6, $50         ; the logo's rows: palette 1
  PPU_RUN $23C9, 6, $55
  PPU_END

logo_text: .byte "TAVIK"

; The font as one bit a pixel, for the big letters.
font_bits:
  glyph_mode .set GLYPH_BITS
  FONT

.segment "CODE"

.proc title_init
  SET_PTR title_palette
  jsr load_palette
  SET_PTR title_list
  jsr draw_list
  jsr draw_logo
  jmp draw_scores
.endproc

.proc title_update
  lda pad_new
  and #PAD_START
  beq glow
  lda #SCREEN_PLAY
  jmp enter_screen
glow:
  lda frame_count
  and #7
  bne done
  lda #$3F
  ldx #$07                      ; the logo's colour
  ldy #1
  jsr vbuf_open
  lda frame_count
  lsr a
  lsr a
  lsr a
  and #7
  tay
  lda logo_colours,y
  sta vbuf,x
  inx
  jmp vbuf_close
done:
  rts
.endproc

logo_colours: .byte $21, $22, $23, $24, $25, $26, $27, $28

; Each tile of the big letters covers 2x2 font pixels: tile $10 + the four
; pixel bits (see QUARTER_TILES).
.proc draw_logo
  lda #0
  sta tmp + 3                   ; tile row 0-3
row:
  lda tmp + 3
  asl a
  asl a
  asl a
  asl a
  asl a
  clc
  adc #<($2000 + LOGO_ROW * 32 + LOGO_COL)
  tax
  lda #>($2000 + LOGO_ROW * 32 + LOGO_COL)
  adc #0
  sta PPUADDR
  stx PPUADDR
  ldy #0
letter:
  sty tmp + 2
  lda logo_text,y               ; ptr := the glyph's first pixel row of this tile row
  sec
  sbc #$20
  ldx #0
  stx ptr + 1
  asl a
  rol ptr + 1
  asl a
  rol ptr + 1
  asl a
  rol ptr + 1
  sta ptr
  lda tmp + 3
  asl a
  ora ptr
  clc
  adc #<font_bits
  sta ptr
  lda ptr + 1
  adc #>font_bits
  sta ptr + 1
  ldy #0
  lda (ptr),y
  sta tmp                       ; upper pixel row
  iny
  lda (ptr),y
  sta tmp + 1                   ; lower pixel row
  ldx #4
pair:
  lda #0
  asl tmp
  rol a
  asl tmp
  rol a
  asl tmp + 1
  rol a
  asl tmp + 1
  rol a
  ora #$10
  sta PPUDATA
  dex
  bne pair
  ldy tmp + 2
  iny
  cpy #5
  bne letter
  inc tmp + 3
  lda tmp + 3
  cmp #4
  bne row
  rts
.endproc

; "1. TAV  0040", one line per entry.
.proc draw_scores
  lda #0
  sta tmp + 3                   ; entry
entry:
  ldx tmp + 3
  lda score_rows_hi,x
  sta PPUADDR
  lda score_rows_lo,x
  sta PPUADDR
  txa
  clc
  adc #'1'
  sta PPUDATA
  lda #'.'
  sta PPUDATA
  lda #' '
  sta PPUDATA
  ldy entry_offsets,x
  ldx #3
name:
  lda sram_table,y
  sta PPUDATA
  iny
  dex
  bne name
  lda #' '
  sta PPUDATA
  sta PPUDATA
  ldx #4
digits:
  lda sram_table,y
  ora #'0'
  sta PPUDATA
  iny
  dex
  bne digits
  inc tmp + 3
  lda tmp + 3
  cmp #5
  bne entry
  rts
.endproc

score_rows_lo: .lobytes ($2000 + SCORES_ROW * 32 + 10), ($2000 + (SCORES_ROW + 1) * 32 + (10)), ($2000 + (SCORES_ROW + 2) * 32 + (10)), ($2000 + (SCORES_ROW + 3) * 32 + (10)), ($2000 + (SCORES_ROW + 4) * 32 + (10))
score_rows_hi: .hibytes ($2000 + SCORES_ROW * 32 + 10), ($2000 + (SCORES_ROW + 1) * 32 + (10)), ($2000 + (SCORES_ROW + 2) * 32 + (10)), ($2000 + (SCORES_ROW + 3) * 32 + (10)), ($2000 + (SCORES_ROW + 4) * 32 + (10))
