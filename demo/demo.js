// Shows what the shell put into the page, and sends the buttons' commands through the page
// bridge once the shell provides one.
const shell = window.__OSTREL_SHELL__;
const output = document.getElementById('output');
const show = (text) => { output.textContent = text; };

document.getElementById('marker').textContent =
  JSON.stringify(window.__OSTREL_DESKTOP__ ?? null);
document.getElementById('user-agent').textContent = navigator.userAgent;
document.getElementById('page-calls').textContent =
  shell ? 'available' : 'not available in this build';

for (const button of document.querySelectorAll('[data-command]')) {
  button.addEventListener('click', async () => {
    const command = button.dataset.command;
    if (!shell) {
      show(`${command}: page calls are not available in this build`);
      return;
    }
    try {
      const result = await shell.invoke(command, JSON.parse(button.dataset.args ?? '{}'));
      show(`${command} -> ${JSON.stringify(result)}`);
    } catch (error) {
      show(`${command} failed: ${JSON.stringify(error)}`);
    }
  });
}

// Tells the demo host once the loaded page has been painted, for the headless screenshot.
window.addEventListener('load', () => {
  requestAnimationFrame(() => requestAnimationFrame(() => {
    fetch('/results/loaded', { method: 'POST', body: '{}' }).catch(() => {});
  }));
});
