"""Prints a grid of colours and what Python's colorsys makes of them, one colour a line:
r g b, then hue (degrees), lightness and saturation of HLS, then hue, saturation and value of HSV,
then the HLS and HSV colours turned back to RGB."""
import colorsys

steps = 22
for i in range(steps):
    for j in range(steps):
        for k in range(steps):
            r, g, b = i / (steps - 1), j / (steps - 1), k / (steps - 1)
            h, l, s = colorsys.rgb_to_hls(r, g, b)
            hv, sv, v = colorsys.rgb_to_hsv(r, g, b)
            back_hls = colorsys.hls_to_rgb(h, l, s)
            back_hsv = colorsys.hsv_to_rgb(hv, sv, v)
            print(r, g, b, h * 360, l, s, hv * 360, sv, v, *back_hls, *back_hsv)
