// A page that mounts the export dialog of an inventory-like report, for end-to-end flows and the
// export benchmark. The signed-in user and the farm are stand-ins; files go out as downloads.
import { StrictMode, useState } from 'react';
import { createRoot } from 'react-dom/client';
import { ReportContexts } from '../../reports/testing/reportContexts';
import { herdRows } from './reportRows';
import { ReportDemo } from './ReportDemo';
import '../../index.css';

document.body.className = 'theme-military';
const params = new URLSearchParams(location.search);
const rows = herdRows(Number(params.get('rows') ?? 40));

function App() {
  const [open, setOpen] = useState(true);
  return open ? (
    <ReportContexts logoUrl={params.get('logo') ?? ''}>
      <ReportDemo
        rows={rows}
        initialGroup={params.get('group')}
        orientation={params.get('orientation') === 'landscape' ? 'landscape' : 'portrait'}
        preset={params.get('preset') ?? undefined}
        onClose={() => setOpen(false)}
      />
    </ReportContexts>
  ) : (
    <p>Cerrado</p>
  );
}

createRoot(document.getElementById('root')!).render(
  <StrictMode>
    <App />
  </StrictMode>,
);
