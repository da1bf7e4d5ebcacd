; Colour emphasis and greyscale: twelve colour bars and the ship under each
; of the 16 settings of PPUMASK's bits 5-7 (red, green, blue on NTSC) and
; bit 0 (greyscale), one after another; left and right step by hand.

BAR_COL = 4
BAR_ROW = 6
BAR_ROWS = 14
EMPHASIS_FRAMES = 48

.segment "BSS"
emph_setting: .res 1            ; bits 0-2 red, green, blue; bit 3 greyscale
emph_manual:  .res 1
emph_timer:   .res 1

.segment "BANK0"

emphasis_palette:
  .byte $0F, $30, $10, $00,  $0F, $16, $2A, $12,  $0F, $28, $3C, $24,  $0F, $17, $19, $1C
  .byte $0F, $30, $16, $21,  $0F, $2A, $1A, $30,  $0F, $30, $10, $00,  $0F, $30, $10, $00

emphasis_list:
  PPU_TEXT ($2000 + 1 * 32 + 5), "EMPHASIS AND GREYSCALE"
  PPU_TEXT ($2000 + 3 * 32 + 9), "PPUMASK $"
  PPU_TEXT ($2000 + 24 * 32 + 5), "RED  GREEN  BLUE  GREY"
  PPU_TEXT ($2000 + 28 * 32 + 8), "LEFT RIGHT  STEP"
  PPU_END

.segment "RODATA"
emphasis_state_cols: .byte 5, 10, 17, 23

.segment "CODE"

.proc emphasis_init
  SET_PTR emphasis_palette
  jsr load_palette
  SET_PTR emphasis_list
  jsr draw_list
  ; bar b (0-11): colour b mod 3 + 1 of palette b / 3, two tiles wide
  lda #BAR_ROW
  sta tmp + 3
row:
  lda tmp + 3
  ldy #0
  sty tmp + 1
  .repeat 5
    asl a
    rol tmp + 1
  .endrepeat
  ora #BAR_COL
  tax
  lda tmp + 1
  ora #$20
  sta PPUADDR
  stx PPUADDR
  ldx #0
bar:
  lda bar_colours,x
  sta PPUDATA
  sta PPUDATA
  inx
  cpx #12
  bne bar
  inc tmp + 3
  lda tmp + 3
  cmp #BAR_ROW + BAR_ROWS
  bne row
  lda #0
  sta tmp + 2                   ; bar
attr:
  lda #BAR_ROW / 2
  sta tmp + 3
attr_row:
  lda tmp + 2
  clc
  adc #BAR_COL / 2
  tax
  ldy tmp + 3
  lda bar_palettes - BAR_COL / 2,x
  jsr attr_set
  inc tmp + 3
  lda tmp + 3
  cmp #(BAR_ROW + BAR_ROWS) / 2
  bne attr_row
  inc tmp + 2
  lda tmp + 2
  cmp #12
  bne attr
  jsr attr_upload
  lda #0
  sta emph_setting
  sta emph_manual
  sta emph_timer
  ; the ship below the bars, to show the sprites take the setting too
  lda #(BAR_ROW + BAR_ROWS) * 8 + 4
  sta oam + 4
  sta oam + 8
  lda #$05
  sta oam + 5
  lda #$07
  sta oam + 9
  lda #0
  sta oam + 6
  sta oam + 10
  lda #120
  sta oam + 7
  lda #128
  sta oam + 11
  jmp emphasis_show
.endproc

bar_colours:  .byte 1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3
bar_palettes: .byte 0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3

.proc emphasis_update
  lda pad_new
  and #PAD_RIGHT
  beq :+
  inc emph_setting
  lda #1
  sta emph_manual
: lda pad_new
  and #PAD_LEFT
  beq :+
  dec emph_setting
  lda #1
  sta emph_manual
: lda emph_manual
  bne show
  inc emph_timer
  lda emph_timer
  cmp #EMPHASIS_FRAMES
  bcc show
  lda #0
  sta emph_timer
  inc emph_setting
show:
  jmp emphasis_show
.endproc

; PPUMASK from the setting, its value and which bits are on.
.proc emphasis_show
  lda emph_setting
  and #15
  sta emph_setting
  and #7
  asl a
  asl a
  asl a
  asl a
  asl a
  ora #MASK_SHOW
  sta tmp
  lda emph_setting
  lsr a
  lsr a
  lsr a
  ora tmp
  sta ppu_mask
  lda #>($2000 + 3 * 32 + 18)
  ldx #<($2000 + 3 * 32 + 18)
  ldy #2
  jsr vbuf_open
  stx tmp + 1
  lda ppu_mask
  jsr hex_digits
  ldy tmp + 1
  sta vbuf,y
  txa
  sta vbuf + 1,y
  ldx tmp + 1
  inx
  inx
  jsr vbuf_close
  lda #0
  sta tmp + 2                   ; bit
state:
  ldy tmp + 2
  lda emphasis_state_cols,y
  clc
  adc #<($2000 + 26 * 32 + 0)
  tax
  lda #>($2000 + 26 * 32 + 0)
  ldy #2
  jsr vbuf_open
  ldy tmp + 2
  lda emph_setting
  and bit_masks,y
  beq off
  lda #'O'
  sta vbuf,x
  lda #'N'
  bne put
off:
  lda #'-'
  sta vbuf,x
put:
  sta vbuf + 1,x
  inx
  inx
  jsr vbuf_close
  inc tmp + 2
  lda tmp + 2
  cmp #4
  bne state
  rts
.endproc
