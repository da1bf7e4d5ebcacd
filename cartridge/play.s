; The game: a ship the pad moves over a scrolling landscape, collecting rows
; of twelve gems for 30 seconds. A row puts twelve 8x16 sprites on the same
; lines, so the console shows only the first eight of them. The status bar
; above stays still: the NMI scrolls the playfield from the sprite-0 hit on.

ROUND_SECONDS = 30
GEMS = 12
GEM_SPACING = 16
SHIP_SPEED = 2
SPRITE_GEMS = 3 * 4             ; OAM offset of the first gem (0 marks the split, 1-2 the ship)
TIME_UP_FRAMES = 150
HILL_BASE_ROW = 25              ; the row of a hill's top tile at height 0
GROUND_ROW = 26

TILE_FAINT_STAR = $04
TILE_BRIGHT_STAR = $05
TILE_HILL_TOP = $06
TILE_HILL_RISE = $07
TILE_HILL_FALL = $08
TILE_HILL_PEAK = $09
TILE_HILL = $0A
TILE_GRASS = $0B
TILE_SOIL = $0C
TILE_EDGE = $0D

.segment "BSS"
ship_x:      .res 1
ship_y:      .res 1
gems_x:      .res 2             ; screen x of the row's first gem, signed
gems_y:      .res 1
gems_alive:  .res 2             ; one bit a gem, gem 0 in bit 0
wave:        .res 1
seconds:     .res 1
second_frames: .res 1
time_up:     .res 1             ; frames left of "TIME UP", 0 while playing
star_seed:   .res 1

.segment "BANK0"

play_palette:
  .byte $0F, $30, $10, $28,  $0F, $10, $02, $30,  $0F, $01, $11, $21,  $0F, $07, $17, $29
  .byte $0F, $30, $16, $21,  $0F, $2A, $1A, $30,  $0F, $30, $10, $00,  $0F, $30, $10, $00

play_list:
  PPU_TEXT ($2000 + 1 * 32 + 2), "SCORE 0000"
  PPU_TEXT ($2000 + 1 * 32 + 13), "TIME 30"
  PPU_TEXT ($2000 + 1 * 32 + 22), "HI"
  PPU_RUN ($2000 + 3 * 32 + 0), 32, TILE_EDGE
  PPU_RUN ($2000 + 3 * 32 + 0) + $400, 32, TILE_EDGE
  PPU_END

; Playfield attributes by attribute row: status bar, sky, hills, ground.
playfield_attributes:
  .byte $00, $55, $55, $55, $A5, $AA, $FA, $FF

; Hill heights of the 64 columns of both nametables, in tiles; neighbours
; differ by at most one, and the last meets the first.
hill_heights:
  .byte 1, 1, 2, 3, 3, 4, 5, 5, 4, 3, 3, 2, 2, 3, 4, 4, 5, 6, 6, 5, 4, 3, 2, 1, 1, 1, 2, 2, 3, 2, 1, 1
  .byte 1, 2, 3, 4, 4, 3, 3, 4, 5, 6, 5, 4, 4, 3, 2, 2, 3, 3, 2, 1, 1, 2, 3, 3, 2, 1, 0, 0, 0, 1, 1, 1

.segment "RODATA"

; The row of each wave; the first passes the ship where it starts.
wave_rows: .byte 112, 64, 160, 96, 136, 80, 184, 120
time_up_text: .byte "UP"

.segment "CODE"

.proc play_init
  SET_PTR play_palette
  jsr load_palette
  SET_PTR play_list
  jsr draw_list
  lda #$A7
  sta star_seed
  lda #>($2000 + 1 * 32 + 25)               ; the best score so far
  sta PPUADDR
  lda #<($2000 + 1 * 32 + 25)
  sta PPUADDR
  ldx #3
best:
  lda sram_table,x
  ora #'0'
  sta PPUDATA
  inx
  cpx #7
  bne best
  lda #$20
  jsr draw_playfield
  lda #$24
  jsr draw_playfield

  lda #48
  sta ship_x
  lda #112
  sta ship_y
  lda #0
  sta score
  sta score + 1
  sta score + 2
  sta score + 3
  sta time_up
  sta wave
  sta split_x
  jsr start_wave
  lda #200                      ; the first row starts on screen
  sta gems_x
  lda #0
  sta gems_x + 1
  lda #ROUND_SECONDS
  sta seconds
  lda #60
  sta second_frames
  lda ppu_ctrl
  sta split_ctrl
  lda #1
  sta split_on
  ; sprite 0 sits behind the status bar's edge, where it marks the split
  lda #23
  sta oam
  lda #$03
  sta oam + 1
  lda #SPR_BEHIND
  sta oam + 2
  lda #240
  sta oam + 3
  jmp play_sprites
.endproc

; Draws rows 4-29 of the nametable whose address high byte is A, and its
; attributes: stars, hills and ground. Column c of the first nametable is
; landscape column c, of the second c + 32.
.proc draw_playfield
  sta tmp + 3
  sta PPUADDR
  lda #$80                      ; row 4
  sta PPUADDR
  lda tmp + 3
  and #$04
  asl a
  asl a
  asl a                         ; 0 or 32
  sta tmp + 2                   ; first landscape column
  lda #4
  sta tmp                       ; row
row:
  ldx #0
column:
  stx tmp + 1
  txa
  clc
  adc tmp + 2
  jsr landscape_tile
  sta PPUDATA
  ldx tmp + 1
  inx
  cpx #32
  bne column
  inc tmp
  lda tmp
  cmp #30
  bne row
  ; attributes
  lda tmp + 3
  ora #$03
  sta PPUADDR
  lda #$C0
  sta PPUADDR
  ldy #0
attr_row:
  lda playfield_attributes,y
  ldx #8
attr:
  sta PPUDATA
  dex
  bne attr
  iny
  cpy #8
  bne attr_row
  rts
.endproc

; The tile at landscape column A (0-63), row tmp.
.proc landscape_tile
  tax
  lda tmp
  cmp #GROUND_ROW
  bcc above_ground
  beq grass
  lda #TILE_SOIL
  rts
grass:
  lda #TILE_GRASS
  rts
above_ground:
  lda #HILL_BASE_ROW
  sec
  sbc hill_heights,x            ; the hill's top row
  cmp tmp
  beq hill_top
  bcc hill
  jmp sky_tile
hill:
  lda #TILE_HILL
  rts
hill_top:
  stx ptr
  lda hill_heights,x
  sta ptr + 1
  ldy #0                        ; bit 0: the left neighbour is lower, bit 1: the right
  txa
  sec
  sbc #1
  and #63
  tax
  lda hill_heights,x
  cmp ptr + 1
  bcs :+
  iny
: lda ptr
  clc
  adc #1
  and #63
  tax
  lda hill_heights,x
  cmp ptr + 1
  bcs :+
  iny
  iny
: lda hill_shapes,y
  rts
sky_tile:
  lda star_seed                 ; 8-bit shift register with feedback taps $1D
  asl a
  bcc :+
  eor #$1D
: sta star_seed
  cmp #10
  bcc faint
  cmp #13
  bcc bright
  lda #0
  rts
faint:
  lda #TILE_FAINT_STAR
  rts
bright:
  lda #TILE_BRIGHT_STAR
  rts
.endproc

hill_shapes: .byte TILE_HILL_TOP, TILE_HILL_RISE, TILE_HILL_FALL, TILE_HILL_PEAK

.proc play_update
  lda time_up
  beq playing
  dec time_up
  bne show
  jmp end_round
playing:
  jsr move_ship
  inc split_x                   ; the landscape scrolls a pixel a frame
  bne :+
  lda split_ctrl
  eor #$01
  sta split_ctrl
: jsr move_gems
  jsr collect_gems
  jsr run_clock
  jsr queue_status
show:
  jmp play_sprites
.endproc

.proc move_ship
  lda pad
  and #PAD_LEFT
  beq :+
  lda ship_x
  cmp #8 + SHIP_SPEED
  bcc :+
  sbc #SHIP_SPEED
  sta ship_x
: lda pad
  and #PAD_RIGHT
  beq :+
  lda ship_x
  cmp #232
  bcs :+
  adc #SHIP_SPEED
  sta ship_x
: lda pad
  and #PAD_UP
  beq :+
  lda ship_y
  cmp #40 + SHIP_SPEED
  bcc :+
  sbc #SHIP_SPEED
  sta ship_y
: lda pad
  and #PAD_DOWN
  beq :+
  lda ship_y
  cmp #200
  bcs :+
  adc #SHIP_SPEED
  sta ship_y
: rts
.endproc

; A new row of gems just off the right edge.
.proc start_wave
  lda wave
  and #7
  tax
  lda wave_rows,x
  sta gems_y
  lda #0
  sta gems_x
  lda #1
  sta gems_x + 1
  lda #$FF
  sta gems_alive
  lda #$0F
  sta gems_alive + 1
  rts
.endproc

; The gems move with the landscape; once the whole row has left on the
; left, the next wave comes.
.proc move_gems
  lda gems_x
  bne :+
  dec gems_x + 1
: dec gems_x
  lda gems_x + 1
  cmp #$FF
  bne done
  lda gems_x
  cmp #<(-(GEMS - 1) * GEM_SPACING - 8)
  bcs done
  inc wave
  jmp start_wave
done:
  rts
.endproc

; Screen x of gem X in A, carry set when it is off the screen.
.proc gem_screen_x
  txa
  asl a
  asl a
  asl a
  asl a
  clc
  adc gems_x
  pha
  lda gems_x + 1
  adc #0
  cmp #1                        ; high byte 0: on screen
  pla
  rts
.endproc

; Carry set when gem X is still there.
.proc gem_alive
  cpx #8
  bcs high
  lda bit_masks,x
  and gems_alive
  cmp #1
  rts
high:
  lda bit_masks - 8,x
  and gems_alive + 1
  cmp #1
  rts
.endproc

bit_masks: .byte $01, $02, $04, $08, $10, $20, $40, $80

.proc collect_gems
  ldx #GEMS - 1
gem:
  jsr gem_alive
  bcc next
  jsr gem_screen_x
  bcs next
  ; the gem's 8x16 box against the ship's middle 12x12
  sec
  sbc ship_x
  bcs right_of_ship
  eor #$FF
  adc #1
  cmp #6
  bcs next
  bcc same_column
right_of_ship:
  cmp #14
  bcs next
same_column:
  lda gems_y
  sec
  sbc ship_y
  bcs below_ship
  eor #$FF
  adc #1
  cmp #14
  bcs next
  bcc hit
below_ship:
  cmp #14
  bcs next
hit:
  cpx #8
  bcs high
  lda bit_masks,x
  eor gems_alive
  sta gems_alive
  jmp scored
high:
  lda bit_masks - 8,x
  eor gems_alive + 1
  sta gems_alive + 1
scored:
  jsr add_point
  jsr music_blip
next:
  dex
  bpl gem
  rts
.endproc

; One more point, up to 9999. Keeps X.
.proc add_point
  txa
  pha
  ldx #3
digit:
  inc score,x
  lda score,x
  cmp #10
  bcc done
  lda #0
  sta score,x
  dex
  bpl digit
  lda #9                        ; past 9999: stay there
  sta score
  sta score + 1
  sta score + 2
  sta score + 3
done:
  pla
  tax
  rts
.endproc

.proc run_clock
  dec second_frames
  bne done
  lda #60
  sta second_frames
  dec seconds
  bne done
  lda #TIME_UP_FRAMES
  sta time_up
done:
  rts
.endproc

; The score and the seconds left (or "UP") in the status bar.
.proc queue_status
  lda #>($2000 + 1 * 32 + 8)
  ldx #<($2000 + 1 * 32 + 8)
  ldy #4
  jsr vbuf_open
  ldy #0
digits:
  lda score,y
  ora #'0'
  sta vbuf,x
  inx
  iny
  cpy #4
  bne digits
  jsr vbuf_close
  lda #>($2000 + 1 * 32 + 18)
  ldx #<($2000 + 1 * 32 + 18)
  ldy #2
  jsr vbuf_open
  lda time_up
  beq counting
  lda time_up_text
  sta vbuf,x
  lda time_up_text + 1
  sta vbuf + 1,x
  jmp close
counting:
  lda seconds
  ldy #'0' - 1
tens:
  iny
  sec
  sbc #10
  bcs tens
  adc #10 + '0'
  sta vbuf + 1,x
  tya
  sta vbuf,x
close:
  inx
  inx
  jmp vbuf_close
.endproc

; The ship in sprites 1-2, the gems in 3-14.
.proc play_sprites
  lda ship_y
  sta oam + 4
  sta oam + 8
  lda #$05
  sta oam + 5
  lda #$07
  sta oam + 9
  lda #0
  sta oam + 6
  sta oam + 10
  lda ship_x
  sta oam + 7
  clc
  adc #8
  sta oam + 11
  ldx #0
  ldy #SPRITE_GEMS
gem:
  lda #$09
  sta oam + 1,y
  lda #1
  sta oam + 2,y
  jsr gem_screen_x
  sta oam + 3,y
  lda #$FF
  bcs place
  jsr gem_alive
  lda #$FF
  bcc place
  lda gems_y
place:
  sta oam,y
  iny
  iny
  iny
  iny
  inx
  cpx #GEMS
  bne gem
  rts
.endproc

; Time is up: a score that beats an entry is asked for a name.
.proc end_round
  jsr scores_rank
  cmp #SCORE_ENTRIES
  bcs over
  sta entry_rank
  lda #SCREEN_ENTRY
  jmp enter_screen
over:
  lda #SCREEN_TITLE
  jmp enter_screen
.endproc
