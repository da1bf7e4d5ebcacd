; A score for the table: the player spells a name, which goes to battery RAM.

NAME_COL = 13
NAME_ROW = 15

.segment "BANK0"

entry_list:
  PPU_TEXT ($2000 + 6 * 32 + 8), "NEW HIGH SCORE!"
  PPU_TEXT ($2000 + 9 * 32 + 8), "YOUR SCORE"
  PPU_TEXT ($2000 + 12 * 32 + 8), "ENTER YOUR NAME"
  PPU_TEXT ($2000 + 20 * 32 + 6), "UP DOWN     LETTER"
  PPU_TEXT ($2000 + 22 * 32 + 6), "LEFT RIGHT  MOVE"
  PPU_TEXT ($2000 + 24 * 32 + 6), "START       DONE"
  PPU_END

.segment "BSS"
entry_pos: .res 1

.segment "CODE"

.proc entry_init
  SET_PTR title_palette
  jsr load_palette
  SET_PTR entry_list
  jsr draw_list
  lda #>($2000 + 9 * 32 + 19)
  sta PPUADDR
  lda #<($2000 + 9 * 32 + 19)
  sta PPUADDR
  ldx #0
digits:
  lda score,x
  ora #'0'
  sta PPUDATA
  inx
  cpx #4
  bne digits
  lda #'A'
  sta entry_name
  sta entry_name + 1
  sta entry_name + 2
  lda #0
  sta entry_pos
  jmp entry_show
.endproc

.proc entry_update
  ldx entry_pos
  lda pad_new
  and #PAD_START
  beq letters
  jsr scores_insert
  lda #SCREEN_TITLE
  jmp enter_screen
letters:
  lda pad_new
  and #PAD_UP
  beq :+
  inc entry_name,x
  lda entry_name,x
  cmp #'Z' + 1
  bcc :+
  lda #'A'
  sta entry_name,x
: lda pad_new
  and #PAD_DOWN
  beq :+
  dec entry_name,x
  lda entry_name,x
  cmp #'A'
  bcs :+
  lda #'Z'
  sta entry_name,x
: lda pad_new
  and #PAD_RIGHT | PAD_A
  beq :+
  cpx #2
  bcs :+
  inc entry_pos
: lda pad_new
  and #PAD_LEFT | PAD_B
  beq :+
  cpx #0
  beq :+
  dec entry_pos
: jmp entry_show
.endproc

; The name, spaced out, and the cursor under the letter being chosen.
.proc entry_show
  lda #>($2000 + NAME_ROW * 32 + NAME_COL)
  ldx #<($2000 + NAME_ROW * 32 + NAME_COL)
  ldy #5
  jsr vbuf_open
  lda entry_name
  sta vbuf,x
  lda #' '
  sta vbuf + 1,x
  sta vbuf + 3,x
  lda entry_name + 1
  sta vbuf + 2,x
  lda entry_name + 2
  sta vbuf + 4,x
  txa
  clc
  adc #5
  tax
  jsr vbuf_close
  lda #NAME_ROW * 8 + 8
  sta oam + 4
  lda #$11
  sta oam + 5
  lda #0
  sta oam + 6
  lda entry_pos
  asl a
  asl a
  asl a
  asl a
  adc #NAME_COL * 8
  sta oam + 7
  rts
.endproc
