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

// The page-drawn title bar: pressing on it moves the window, a double press maximises or
// restores it; its buttons are commands like the others.
document.querySelector('[data-drag-region]').addEventListener('mousedown', (event) => {
  if (!shell || event.button !== 0 || event.target.closest('button')) return;
  const command = event.detail === 2 ? 'plugin:window|internal_toggle_maximize'
                                     : 'plugin:window|start_dragging';
  shell.invoke(command).catch((error) => show(`${command} failed: ${JSON.stringify(error)}`));
});

// Notifications of the agent bridge, as they come.
if (shell) {
  const events = document.getElementById('bridge-events');
  let count = 0;
  shell.listen('ai-bridge-event', ({ payload }) => {
    count += 1;
    events.textContent = `${count}: ${JSON.stringify(payload)}`;
  }).catch((error) => { events.textContent = `not available: ${JSON.stringify(error)}`; });
}

// Tells the demo host once the loaded page has been painted, for the headless screenshot.
window.addEventListener('load', () => {
  requestAnimationFrame(() => requestAnimationFrame(() => {
    fetch('/results/loaded', { method: 'POST', body: '{}' }).catch(() => {});
  }));
});
