// The yardstick for Kalvorn's first paint in a browser: the same bench, drawn by a plain page in
// JavaScript, with the same fonts and style sheet and no WebAssembly. scripts/bench-web.sh puts it
// in a page beside Kalvorn.html's style sheet.
(function () {
  'use strict';
  function element(tag, className, parent) {
    var e = document.createElement(tag);
    if (className) e.className = className;
    parent.appendChild(e);
    return e;
  }
  function place(e, left, top, width, height) {
    e.style.left = left + 'px';
    e.style.top = top + 'px';
    e.style.width = width + 'px';
    e.style.height = height + 'px';
  }
  function draw() {
    var frame = element('div', 'kv-window', document.body);
    frame.setAttribute('data-active', '');
    place(frame, 208, 120, 270, 600);
    var title = element('div', 'kv-titlebar', frame);
    element('span', 'kv-caption', title).textContent = 'Kalvorn';
    var client = element('div', 'kv-client', frame);
    client.setAttribute('data-form', 'Form1');
    client.style.width = '264px';
    client.style.height = '575px';
    client.style.background = '#f0f0f0';
    var canvas = element('canvas', 'kv-paint', client);
    canvas.width = 264;
    canvas.height = 575;
    var c = canvas.getContext('2d');
    c.fillStyle = '#f0f0f0';
    c.fillRect(0, 0, 264, 575);
    // The tube's etched frame: highlight one pixel right and down, the shadow over it.
    function outline(l, t, w, h, colour) {
      c.fillStyle = colour;
      c.fillRect(l, t, w, 1);
      c.fillRect(l, t + h - 1, w, 1);
      c.fillRect(l, t, 1, h);
      c.fillRect(l + w - 1, t, 1, h);
    }
    outline(121, 33, 120, 519, '#ffffff');
    outline(120, 32, 120, 519, '#a0a0a0');
    c.fillStyle = '#000000';
    c.fillRect(120, 350, 120, 1);
    var rows = [[2, 6], [1, 8], [1, 8], [0, 10], [0, 10], [0, 10], [0, 10], [1, 8], [1, 8], [2, 6]];
    for (var i = 0; i < rows.length; i++) c.fillRect(170 + rows[i][0], 44 + i, rows[i][1], 1);
    c.textBaseline = 'top';
    c.font = 'bold 36px "Kalvorn Mono"';
    c.fillText('Viskozita', 48, 0);
    c.font = '43px "Kalvorn Sans"';
    c.fillText('0.00', 8, 272);
    c.fillText('s', 96, 272);
    c.font = '11px "Kalvorn Sans"';
    c.fillText('Kalvorn 1.0.0', 8, 496);
    c.fillText('2026', 8, 512);
    var buttons = [['Nastavenia', 0, 360, 75], ['Start', 8, 40, 75], ['Start/Stop', 8, 80, 73]];
    for (var b = 0; b < buttons.length; b++) {
      var button = element('button', 'kv-button', client);
      button.textContent = buttons[b][0];
      place(button, buttons[b][1], buttons[b][2], buttons[b][3], 25);
    }
    var memo = element('textarea', 'kv-memo', client);
    memo.value = 'Memo1';
    place(memo, 8, 136, 97, 97);
  }
  Promise.all([
    document.fonts.load('11px "Kalvorn Sans"'),
    document.fonts.load('bold 11px "Kalvorn Sans"'),
    document.fonts.load('bold 36px "Kalvorn Mono"'),
  ]).then(draw);
})();
