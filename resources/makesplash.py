# Draws the splash picture and the program icon into the folder named on the command line
# (run once with python3-pil; the results are committed).
from PIL import Image, ImageDraw, ImageFont
import math, sys
out = sys.argv[1]
W, H = 490, 280
img = Image.new("RGB", (W, H))
d = ImageDraw.Draw(img)
for y in range(H):
    t = y / (H - 1)
    d.line([(0, y), (W, y)], fill=(int(18 + 30 * t), int(34 + 60 * t), int(70 + 90 * t)))
# three overlapping "exposures" of one scene, dark to bright
for i, (shade, dx) in enumerate([(70, 0), (140, 38), (215, 76)]):
    x0, y0 = 40 + dx, 92 + dx // 2
    d.rectangle([x0 - 3, y0 - 3, x0 + 163, y0 + 113], fill=(245, 245, 240))
    d.rectangle([x0, y0, x0 + 160, y0 + 110], fill=(shade // 3, shade // 2, shade))
    # hills and a sun in each frame
    d.pieslice([x0 + 100, y0 + 10, x0 + 140, y0 + 50], 0, 360, fill=(min(255, shade + 60), min(255, shade + 40), 40))
    d.polygon([(x0, y0 + 110), (x0 + 50, y0 + 55), (x0 + 95, y0 + 85), (x0 + 160, y0 + 40), (x0 + 160, y0 + 110)],
              fill=(30, min(255, shade), 50))
try:
    big = ImageFont.truetype("/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf", 44)
    small = ImageFont.truetype("/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf", 15)
except OSError:
    big = small = ImageFont.load_default()
d.text((300, 120), "Quorvix", font=big, fill=(255, 255, 255))
d.text((302, 172), "one picture from many", font=small, fill=(210, 225, 255))
d.text((302, 192), "Veltmark", font=small, fill=(210, 225, 255))
# the dark disc behind the animated ring
d.ellipse([380 - 34, 40 - 34, 380 + 34, 40 + 34], fill=(10, 16, 36))
img.convert("P", palette=Image.ADAPTIVE, colors=256).save(out + "/splash.bmp")
icon = Image.new("RGBA", (64, 64), (0, 0, 0, 0))
di = ImageDraw.Draw(icon)
for i, shade in enumerate([80, 150, 230]):
    o = i * 10
    di.rectangle([4 + o, 4 + o, 36 + o, 36 + o], fill=(245, 245, 240, 255))
    di.rectangle([6 + o, 6 + o, 34 + o, 34 + o], fill=(shade // 3, shade // 2, shade, 255))
icon.save(out + "/quorvix.png")
