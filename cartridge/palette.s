; The palette: the eight palettes (background 0-3, sprites 0-3) as swatches
; with the value of each entry. Left and right turn the hue of every colour
; but the backdrop and the text palette, up and down its brightness.
; Background swatches are tiles of colours 0-3 (colour 0 of every background
; palette shows the backdrop, as on the console), sprite swatches are
; sprites (their colour 0 is transparent, so they have none).

SWATCH_COL = 6                  ; entry e at column SWATCH_COL + 6e, its value two columns right
SWATCH_ROW = 4                  ; palette r at row SWATCH_ROW + 2r

.segment "BSS"
pal_hue:   .res 1               ; 0-11
pal_light: .res 1               ; 0-3

.segment "BANK0"

palette_list:
  PPU_TEXT ($2000 + 1 * 32 + 12), "PALETTE"
  PPU_TEXT ($2000 + 4 * 32 + 1), "BG0"
  PPU_TEXT ($2000 + 6 * 32 + 1), "BG1"
  PPU_TEXT ($2000 + 8 * 32 + 1), "BG2"
  PPU_TEXT ($2000 + 10 * 32 + 1), "BG3"
  PPU_TEXT ($2000 + 12 * 32 + 1), "SP0"
  PPU_TEXT ($2000 + 14 * 32 + 1), "SP1"
  PPU_TEXT ($2000 + 16 * 32 + 1), "SP2"
  PPU_TEXT ($2000 + 18 * 32 + 1), "SP3"
  PPU_TEXT ($2000 + 23 * 32 + 4), "LEFT RIGHT  HUE"
  PPU_TEXT ($2000 + 25 * 32 + 4), "UP DOWN     BRIGHTNESS"
  PPU_END

.segment "RODATA"

; $3F10 is the backdrop too: its entry here must equal entry 0.
palette_colours:
  .byte $0F, $30, $10, $00,  $0F, $01, $11, $21,  $0F, $05, $15, $25,  $0F, $09, $19, $29
  .byte $0F, $03, $13, $23,  $0F, $07, $17, $27,  $0F, $0B, $1B, $2B,  $0F, $0C, $1C, $2C

.segment "CODE"

.proc palette_init
  SET_PTR palette_list
  jsr draw_list
  jsr draw_swatches
  jsr attr_upload
  lda #0
  sta pal_hue
  sta pal_light
  jsr palette_compute
  SET_PTR pal_cur               ; upload what palette_compute made
  jsr load_palette
  ldx #7
values:
  txa
  pha
  jsr queue_palette_row
  pla
  tax
  dex
  bpl values
  jsr flush_vbuf
  jmp palette_sprites
.endproc

.proc palette_update
  lda pad_new
  and #PAD_RIGHT
  beq :+
  ldx pal_hue
  inx
  cpx #12
  bcc hue
  ldx #0
hue:
  stx pal_hue
: lda pad_new
  and #PAD_LEFT
  beq :+
  ldx pal_hue
  dex
  bpl hue2
  ldx #11
hue2:
  stx pal_hue
: lda pad_new
  and #PAD_UP
  beq :+
  inc pal_light
: lda pad_new
  and #PAD_DOWN
  beq :+
  dec pal_light
: lda pal_light
  and #3
  sta pal_light
  jsr palette_compute
  jsr queue_palette
  lda frame_count               ; the values, a palette a frame
  and #7
  tax
  jmp queue_palette_row
.endproc

; pal_cur := palette_colours turned by pal_hue and pal_light; entry 0 of
; each palette and the text palette stay, greys keep their hue.
.proc palette_compute
  ldx #31
entry:
  lda palette_colours,x
  cpx #4
  bcc store
  txa
  and #3
  beq fixed
  lda palette_colours,x
  and #$0F
  beq brightness
  cmp #$0D
  bcs brightness
  adc pal_hue                   ; hues 1-12 turn in a circle
  cmp #$0D
  bcc :+
  sbc #12
: sta tmp + 1
  lda palette_colours,x
  and #$30
  ora tmp + 1
  jmp turned
brightness:
  lda palette_colours,x
turned:
  sta tmp
  and #$0F
  sta tmp + 1
  lda pal_light
  asl a
  asl a
  asl a
  asl a
  clc
  adc tmp
  and #$30
  ora tmp + 1
  jmp store
fixed:
  lda palette_colours,x
store:
  sta pal_cur,x
  dex
  bpl entry
  rts
.endproc

; Queues the four values of palette X (0-7) beside its swatches.
.proc queue_palette_row
  txa
  asl a
  asl a
  sta tmp + 2                   ; first entry
  txa
  asl a                         ; the row: SWATCH_ROW + 2 x
  adc #SWATCH_ROW
  ; row * 32 + SWATCH_COL + 2 as a 16-bit address in tmp (low), tmp + 1 (high)
  ldy #0
  sty tmp + 1
  .repeat 5
    asl a
    rol tmp + 1
  .endrepeat
  clc
  adc #SWATCH_COL + 2
  sta tmp
  lda tmp + 1
  adc #$20
  sta tmp + 1
  lda #4
  sta tmp + 3
value:
  lda tmp + 1
  ldx tmp
  ldy #2
  jsr vbuf_open
  stx ptr                       ; the data index
  ldy tmp + 2
  lda pal_cur,y
  jsr hex_digits
  ldy ptr
  sta vbuf,y
  txa
  sta vbuf + 1,y
  ldx ptr
  inx
  inx
  jsr vbuf_close
  inc tmp + 2
  lda tmp
  clc
  adc #6
  sta tmp
  dec tmp + 3
  bne value
  rts
.endproc

; Background swatches: 2x2 tiles of colour e, in palette r's attribute.
.proc draw_swatches
  lda #0
  sta tmp + 2                   ; palette
palette:
  lda #0
  sta tmp + 3                   ; entry
entry:
  ; attribute block (SWATCH_COL / 2 + 3e, SWATCH_ROW / 2 + r)
  lda tmp + 3
  asl a
  adc tmp + 3
  adc #SWATCH_COL / 2
  tax
  lda tmp + 2
  clc
  adc #SWATCH_ROW / 2
  tay
  lda tmp + 2
  jsr attr_set
  ; the tiles, two rows of two
  lda tmp + 2
  asl a
  adc #SWATCH_ROW
  ldy #0
  sty ptr + 1
  .repeat 5
    asl a
    rol ptr + 1
  .endrepeat
  sta ptr
  lda tmp + 3                   ; column SWATCH_COL + 6e
  asl a
  adc tmp + 3
  asl a
  adc #SWATCH_COL
  adc ptr
  sta ptr
  lda ptr + 1
  adc #$20
  sta ptr + 1
  ldx #2
rows:
  lda ptr + 1
  sta PPUADDR
  lda ptr
  sta PPUADDR
  lda tmp + 3
  sta PPUDATA
  sta PPUDATA
  lda ptr
  clc
  adc #32
  sta ptr
  bcc :+
  inc ptr + 1
: dex
  bne rows
  inc tmp + 3
  lda tmp + 3
  cmp #4
  bne entry
  inc tmp + 2
  lda tmp + 2
  cmp #4
  bne palette
  rts
.endproc

; Sprite swatches: two 8x16 blocks of colour e for entries 1-3 of sprite
; palettes 0-3.
.proc palette_sprites
  ldy #4                        ; OAM offset, after sprite 0
  lda #0
  sta tmp + 2                   ; sprite palette
palette:
  lda #1
  sta tmp + 3                   ; entry
entry:
  ldx #2
half:
  lda tmp + 2
  asl a
  asl a
  asl a
  asl a                         ; 16 lines a palette
  adc #(SWATCH_ROW + 8) * 8 - 1
  sta oam,y
  lda tmp + 3                   ; the block of colour e: $0B, $0D, $0F
  asl a
  adc #$09
  sta oam + 1,y
  lda tmp + 2
  sta oam + 2,y
  lda tmp + 3                   ; x: (SWATCH_COL + 6e) * 8, then 8 more
  asl a
  adc tmp + 3
  asl a
  adc #SWATCH_COL
  asl a
  asl a
  asl a
  cpx #1
  bne :+
  clc
  adc #8
: sta oam + 3,y
  iny
  iny
  iny
  iny
  dex
  bne half
  inc tmp + 3
  lda tmp + 3
  cmp #4
  bne entry
  inc tmp + 2
  lda tmp + 2
  cmp #4
  bne palette
  rts
.endproc
