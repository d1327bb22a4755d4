import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import '../index.css';

function Placeholder() {
  return (
    <main className="flex min-h-screen items-center justify-center bg-[#0a0f0d] text-emerald-200">
      <h1 className="text-2xl font-semibold">Corralix</h1>
    </main>
  );
}

createRoot(document.getElementById('root')!).render(
  <StrictMode>
    <Placeholder />
  </StrictMode>,
);
